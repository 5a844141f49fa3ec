#include "platform/standard_output_divert.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/process.hpp"

namespace proctor::platform {

IoResult<std::unique_ptr<StandardOutputDivert>> StandardOutputDivert::begin() {
    std::fflush(stdout);
    const int original = ::fcntl(stdout_fd, F_DUPFD_CLOEXEC, stderr_fd + 1);
    if (original < 0) return IoError::from_os(errno);
    while (::dup2(stderr_fd, stdout_fd) < 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(original);
        return IoError::from_os(error);
    }
    return std::unique_ptr<StandardOutputDivert>(new StandardOutputDivert(original));
}

StandardOutputDivert::~StandardOutputDivert() {
    std::fflush(stdout);
    while (::dup2(original_fd_, stdout_fd) < 0 && errno == EINTR) {
    }
    ::close(original_fd_);
}

}  // namespace proctor::platform
