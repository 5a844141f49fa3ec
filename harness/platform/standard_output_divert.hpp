#pragma once

#include <memory>

#include "core/io_status.hpp"

namespace proctor::platform {

// While it lives, standard output (descriptor 1, on Windows also the process's
// standard output handle, which child processes inherit) is a copy of standard
// error, and the original standard output is reachable only through
// original_fd(). Whatever else writes to standard output (printf, write(1, ...),
// a child process) then lands on standard error instead of in a document
// written to the original. Buffered C stdio output is flushed at both switches,
// so it goes where it was written to.
class StandardOutputDivert {
public:
    // Fails when no descriptor is left for the duplicate.
    static IoResult<std::unique_ptr<StandardOutputDivert>> begin();
    // Puts the original standard output back on descriptor 1.
    ~StandardOutputDivert();
    StandardOutputDivert(const StandardOutputDivert&) = delete;
    StandardOutputDivert& operator=(const StandardOutputDivert&) = delete;

    // A private duplicate of the original standard output, not inherited by child processes.
    int original_fd() const { return original_fd_; }

private:
    explicit StandardOutputDivert(int original_fd) : original_fd_(original_fd) {}

    int original_fd_;
};

}  // namespace proctor::platform
