/*
 * Carries a test's context from the thread that starts a helper thread into the helper.
 * of_calling_thread snapshots the inherited test, its capture setting and the active context
 * lines, and run reinstalls them around the helper's body, recording any stop of the body as a
 * failure of the inherited test.
 */
#include <proctor/spawn_thread.hpp>

#include "check/active_context.hpp"
#include "platform/fatal_signals.hpp"
#include "run/call_test_body.hpp"
#include "run/current_test.hpp"

namespace proctor::detail {

SpawnedThreadContext SpawnedThreadContext::of_calling_thread() {
    InheritedTest inherited = test_to_inherit();
    SpawnedThreadContext context;
    context.test_ = std::move(inherited.test);
    context.capture_output_ = inherited.capture_output;
    context.context_lines_ = active_context_lines();
    return context;
}

void SpawnedThreadContext::run(void (*body)(void*), void* argument) const {
    // A helper thread that overflows its stack is reported like its test.
    const platform::ThreadCrashStack crash_stack;
    const auto test = std::static_pointer_cast<TestContext>(test_);
    TestScope scope(test, capture_output_);
    const InheritedContext inherited_context(context_lines_);
    // With no test to inherit, the body runs unguarded.
    if (test == nullptr) {
        body(argument);
        return;
    }
    if (auto stop = call_guarded(test->test_location(), [&] { body(argument); })) {
        test->record_failure(failure_report_message(*stop));
    }
}

}  // namespace proctor::detail
