#include <proctor/spawn_thread.hpp>

#include "platform/fatal_signals.hpp"
#include "run/output_capture.hpp"

namespace proctor::detail {

SpawnedThreadContext SpawnedThreadContext::of_calling_thread() {
    SpawnedThreadContext context;
    context.capture_ = capture_to_inherit();
    return context;
}

void SpawnedThreadContext::run(void (*body)(void*), void* argument) const {
    // A helper thread that overflows its stack is reported like its test.
    const platform::ThreadCrashStack crash_stack;
    CaptureScope scope(std::static_pointer_cast<CaptureBuffer>(capture_));
    body(argument);
}

}  // namespace proctor::detail
