#pragma once

#include <string>

#include <proctor/source_location.hpp>

namespace proctor {

// The two ends of a failure raised through the checks. Each first appends the
// active context to the message (see active_context.hpp), then writes the
// failure report at `where` into the calling thread's output.

// Records the failure into the calling thread's test, which goes on. On a
// thread that works for no test there is nothing to record into: it stops
// like stop_with_failure.
void record_or_stop(std::string message, const SourceLocation& where);

// Stops the calling test (TestFailure); in a build with
// PROCTOR_ABORT_ON_FAILURE, ends the process at once instead.
[[noreturn]] void stop_with_failure(std::string message, const SourceLocation& where);

}  // namespace proctor
