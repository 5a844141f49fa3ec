#pragma once

#include <memory>

#include "core/io_status.hpp"

namespace proctor::platform {

// While it lives, standard output (descriptor 1, on Windows also the process's
// standard output handle, which child processes inherit) is a copy of standard
// error, and the original standard output is reachable only through the
// report descriptor (report_descriptor.hpp). Whatever else writes to standard
// output (printf, write(1, ...), a child process) then lands on standard error
// instead of in a document written to the report descriptor. Buffered C stdio
// output is flushed at both switches, so it goes where it was written to.
class StandardOutputDivert {
public:
    // Fails when the report descriptor is standard output itself (no
    // descriptor was left for its duplicate): nothing would reach the original.
    static IoResult<std::unique_ptr<StandardOutputDivert>> begin();
    // Puts the original standard output back on descriptor 1.
    ~StandardOutputDivert();
    StandardOutputDivert(const StandardOutputDivert&) = delete;
    StandardOutputDivert& operator=(const StandardOutputDivert&) = delete;

private:
    StandardOutputDivert() = default;
};

}  // namespace proctor::platform
