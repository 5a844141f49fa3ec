#include <proctor/spawn_thread.hpp>

#include "platform/fatal_signals.hpp"
#include "platform/thread.hpp"
#include "run/call_test_body.hpp"
#include "run/current_test.hpp"
#include "run/failure_report.hpp"

namespace proctor::detail {

SpawnedThreadContext SpawnedThreadContext::of_calling_thread() {
    InheritedTest inherited = test_to_inherit();
    SpawnedThreadContext context;
    context.test_ = std::move(inherited.test);
    context.capture_output_ = inherited.capture_output;
    return context;
}

PROCTOR_CATCHES_THREAD_ENDING void SpawnedThreadContext::run(void (*body)(void*), void* argument) const {
    // A helper thread that overflows its stack is reported like its test.
    const platform::ThreadCrashStack crash_stack;
    const auto test = std::static_pointer_cast<TestContext>(test_);
    TestScope scope(test, capture_output_);
    if (test == nullptr) {
        body(argument);
        return;
    }
    try {
        body(argument);
    } catch (const platform::ThreadEndingUnwind&) {
        throw;
    } catch (const TestFailure& failure) {
        // fail() has written the report.
        test->record_failure(failure.message());
    } catch (...) {
        std::string message = failure_report_message(caught_exception_payload());
        write_failure_report(message, test->test_location());
        test->record_failure(std::move(message));
    }
}

}  // namespace proctor::detail
