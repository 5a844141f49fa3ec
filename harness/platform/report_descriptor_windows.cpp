#include "platform/report_descriptor.hpp"

#include <windows.h>

#include <atomic>
#include <io.h>

#include "platform/process.hpp"

namespace proctor::platform {
namespace {

std::atomic<int> duplicate{-1};

}  // namespace

// The handle behind the duplicate is not inheritable: a child process that
// inherited it would keep the report's pipe open.
void open_report_descriptor() {
    if (duplicate.load() >= 0) return;
    const int fd = _dup(stdout_fd);
    if (fd < 0) return;
    SetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), HANDLE_FLAG_INHERIT, 0);
    duplicate.store(fd);
}

int report_descriptor() noexcept {
    const int fd = duplicate.load();
    return fd >= 0 ? fd : stdout_fd;
}

}  // namespace proctor::platform
