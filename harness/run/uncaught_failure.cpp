/*
 * Installs a terminate handler that reports an uncaught failure. It writes the current test's
 * captured output to stdout, writes a failure report naming the test's location to stderr, then
 * aborts. Both stream locks are held throughout so that other threads' writes cannot interleave
 * with the report.
 */
#include "run/uncaught_failure.hpp"

#include <cstdlib>
#include <exception>
#include <mutex>

#include "platform/process.hpp"
#include "run/call_test_body.hpp"
#include "run/current_test.hpp"
#include "run/failure_report.hpp"
#include "run/standard_streams.hpp"

namespace proctor {
namespace {

std::string uncaught_failure_message() {
    // A terminate with no exception in flight, such as a direct call to std::terminate, gets a
    // fixed message.
    if (!std::current_exception()) return "terminate called without an active exception";
    return failure_report_message(caught_exception_payload());
}

[[noreturn]] void report_uncaught_failure() {
    // scoped_lock takes both locks without a deadlock from lock order, and they are held until
    // abort.
    std::scoped_lock both(standard_stream_lock(platform::stdout_fd), standard_stream_lock(platform::stderr_fd));
    // The captured output goes first, so it appears before the report.
    if (const CaptureBuffer* capture = current_capture()) {
        (void)platform::write_all(platform::stdout_fd, capture->contents());
    }
    // Outside a test there is no better place to name than none.
    const TestContext* test = current_test();
    const SourceLocation where = test != nullptr ? test->test_location() : SourceLocation{"<unknown>", 0, 0};
    (void)platform::write_all(platform::stderr_fd, format_failure_report(uncaught_failure_message(), where));
    // A terminate handler must not return, so the process ends here.
    std::abort();
}

}  // namespace

// Replaces the process-wide terminate handler.
void install_uncaught_failure_handler() { std::set_terminate(report_uncaught_failure); }

}  // namespace proctor
