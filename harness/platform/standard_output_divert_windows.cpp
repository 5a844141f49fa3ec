#include "platform/standard_output_divert.hpp"

#include <cerrno>
#include <cstdio>
#include <io.h>
#include <windows.h>

#include "platform/process.hpp"

namespace proctor::platform {
namespace {

// Child processes take the process's standard handles, not descriptor 1.
void point_standard_output_handle_at_descriptor() {
    SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(stdout_fd)));
}

}  // namespace

IoResult<std::unique_ptr<StandardOutputDivert>> StandardOutputDivert::begin() {
    std::fflush(stdout);
    const int original = _dup(stdout_fd);
    if (original < 0) return IoError::from_os(errno);
    // A child process that inherited the duplicate would keep the report's pipe open.
    SetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(original)), HANDLE_FLAG_INHERIT, 0);
    if (_dup2(stderr_fd, stdout_fd) != 0) {
        const int error = errno;
        _close(original);
        return IoError::from_os(error);
    }
    point_standard_output_handle_at_descriptor();
    return std::unique_ptr<StandardOutputDivert>(new StandardOutputDivert(original));
}

StandardOutputDivert::~StandardOutputDivert() {
    std::fflush(stdout);
    _dup2(original_fd_, stdout_fd);
    point_standard_output_handle_at_descriptor();
    _close(original_fd_);
}

}  // namespace proctor::platform
