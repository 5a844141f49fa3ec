#pragma once

#include <string>
#include <utility>

#include "core/source_location.hpp"

namespace proctor {

// The stop of a failing test. fail() writes the failure report first and then
// throws this; the harness catches it on the test's thread.
class TestFailure {
public:
    TestFailure(std::string message, SourceLocation where) : message_(std::move(message)), where_(where) {}
    const std::string& message() const { return message_; }
    const SourceLocation& where() const { return where_; }

private:
    std::string message_;
    SourceLocation where_;
};

// Stops the calling test (or, on the main thread, the program) with a message.
[[noreturn]] void fail(std::string message, SourceLocation where = SourceLocation::current());

// The failure report of a stop on the calling thread:
//   (empty line)
//   thread 'NAME' (ID) panicked at FILE:LINE:COLUMN:
//   MESSAGE
// followed, for the first report of the process, by a note naming the
// backtrace variable, or, whenever that variable is set and not "0", by a
// backtrace of the calling thread (platform/backtrace.hpp shows its form).
std::string format_failure_report(std::string_view message, const SourceLocation& where);

// Writes the failure report of a stop to the calling thread's standard error
// (its capture buffer while captured).
void write_failure_report(std::string_view message, const SourceLocation& where);

// The harness's name for the calling thread: "main" on the coordinating thread,
// the test name on a worker, "<unnamed>" elsewhere. The text named must outlive
// the thread's use of it (names come from the registry or are literals).
std::string_view current_thread_name();
void set_current_thread_name(std::string_view name);

}  // namespace proctor
