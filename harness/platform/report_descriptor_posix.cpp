#include "platform/report_descriptor.hpp"

#include <atomic>
#include <fcntl.h>

#include "platform/process.hpp"

namespace proctor::platform {
namespace {

std::atomic<int> duplicate{-1};

}  // namespace

// Above the standard descriptors, and closed when a program is started.
void open_report_descriptor() {
    if (duplicate.load() >= 0) return;
    duplicate.store(::fcntl(stdout_fd, F_DUPFD_CLOEXEC, stderr_fd + 1));
}

int report_descriptor() noexcept {
    const int fd = duplicate.load();
    return fd >= 0 ? fd : stdout_fd;
}

}  // namespace proctor::platform
