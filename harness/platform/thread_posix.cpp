#include <cerrno>
#include <cstdint>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/io_status.hpp"
#include "platform/page_release.hpp"
#include "platform/thread.hpp"
#include "platform/thread_os.hpp"

namespace proctor::platform {

void name_current_thread(const std::string& name) {
    // Linux keeps at most 15 bytes of a thread name; the harness keeps the full one itself.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

Result<std::size_t, std::string> usable_stack_size(std::size_t requested) {
    const std::size_t page = page_size();
    const std::size_t minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
    const std::size_t size = requested < minimum ? minimum : requested;
    if (size > SIZE_MAX - page) return IoError::from_os(EINVAL).description;
    return (size + page - 1) / page * page;
}

// Here the process's last thread still runs its end action.
void keep_thread_end_actions_running() {}

std::uint64_t current_thread_id() { return static_cast<std::uint64_t>(::syscall(SYS_gettid)); }

std::size_t processor_count() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(CPU_COUNT(&set));
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

}  // namespace proctor::platform
