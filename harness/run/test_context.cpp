/*
 * Handles what a test's threads produce after finish. A late failure and late output both go to
 * standard error, marked with the test's name.
 */
#include "run/test_context.hpp"

#include "platform/process.hpp"
#include "run/standard_streams.hpp"

namespace proctor {

void TestContext::record_failure(std::string message) {
    {
        std::lock_guard lock(mutex_);
        // The check and the push happen under the same lock that finish takes, so a failure either
        // lands in the returned list or goes to the console, never both or neither.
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

void TestContext::write_late_output(std::string_view bytes) {
    const std::string mark = "late output of test `" + std::string(test_name_) + "`: ";
    std::string marked;
    std::lock_guard lock(late_output_mutex_);
    while (!bytes.empty()) {
        if (!late_line_open_) marked += mark;
        const std::size_t end = bytes.find('\n');
        // For "a\nb", the first pass takes "a\n" and the second takes "b", leaving the line open.
        const std::size_t taken = end == std::string_view::npos ? bytes.size() : end + 1;
        marked.append(bytes.substr(0, taken));
        late_line_open_ = end == std::string_view::npos;
        bytes.remove_prefix(taken);
    }
    (void)write_standard_stream(platform::stderr_fd, marked);
}

}  // namespace proctor
