#include "run/test_context.hpp"

#include "platform/process.hpp"
#include "run/standard_streams.hpp"

namespace proctor {

void TestContext::record_failure(std::string message) {
    {
        std::lock_guard lock(mutex_);
        if (!finished_) {
            failures_.push_back(std::move(message));
            return;
        }
    }
    // Straight to the console: the test's captured output has been taken already.
    (void)write_standard_stream(platform::stderr_fd, "warning: a thread of test `" + std::string(test_name_) +
                                                         "` failed after the test had ended, too late to change "
                                                         "its result:\n" +
                                                         message + "\n");
}

}  // namespace proctor
