#pragma once

namespace proctor::platform {

// The descriptor every report of the harness goes to: its own duplicate of
// standard output, made once when the harness starts. A test that points
// descriptor 1 somewhere else and back (dup2 of a file, to capture its own
// printf), closes it, or opens a file that takes its number, then neither
// takes the report's lines nor breaks the report; what the test writes to
// descriptor 1 itself goes where descriptor 1 points. The duplicate is not
// inherited by child processes, so a child never holds the report open.

// Makes the duplicate; later calls do nothing. When no descriptor is left for
// it, the report goes to descriptor 1 itself.
void open_report_descriptor();

// The duplicate; descriptor 1 before open_report_descriptor, or when it made none.
int report_descriptor() noexcept;

}  // namespace proctor::platform
