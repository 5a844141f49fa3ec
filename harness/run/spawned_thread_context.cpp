#include <proctor/spawn_thread.hpp>

#include "platform/fatal_signals.hpp"
#include "run/current_test.hpp"

namespace proctor::detail {

SpawnedThreadContext SpawnedThreadContext::of_calling_thread() {
    InheritedTest inherited = test_to_inherit();
    SpawnedThreadContext context;
    context.test_ = std::move(inherited.test);
    context.capture_output_ = inherited.capture_output;
    return context;
}

void SpawnedThreadContext::run(void (*body)(void*), void* argument) const {
    // A helper thread that overflows its stack is reported like its test.
    const platform::ThreadCrashStack crash_stack;
    TestScope scope(std::static_pointer_cast<TestContext>(test_), capture_output_);
    body(argument);
}

}  // namespace proctor::detail
