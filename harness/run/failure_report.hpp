#pragma once

#include <string>
#include <string_view>

#include <proctor/fail.hpp>
#include <proctor/source_location.hpp>

namespace proctor {

// The failure report of a stop on the calling thread:
//   (empty line)
//   thread 'NAME' (ID) panicked at FILE:LINE:COLUMN:
//   MESSAGE
// followed, for the first report of the process, by a note naming the
// backtrace variable, or, whenever that variable is set and not "0", by a
// backtrace of the calling thread (platform/backtrace.hpp shows its form).
std::string format_failure_report(std::string_view message, const SourceLocation& where);

// Writes the failure report of a stop to the calling thread's standard error
// (its capture buffer while captured). On a thread whose test has ended it
// writes nothing: the failure reaches standard error as the test's warning
// that it came too late (TestContext::record_failure).
void write_failure_report(std::string_view message, const SourceLocation& where);

// The harness's name for the calling thread: "main" on the coordinating thread,
// the test name on a worker, "<unnamed>" elsewhere. The text named must outlive
// the thread's use of it (names come from the registry or are literals).
std::string_view current_thread_name();
void set_current_thread_name(std::string_view name);

}  // namespace proctor
