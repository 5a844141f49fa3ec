#include "platform/process.hpp"

#include <cstdio>
#include <cstdlib>

namespace proctor::platform {

std::optional<std::chrono::nanoseconds> system_time_since_epoch() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    if (since.count() < 0) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since);
}

// Static destructors are skipped on purpose: abandoned test threads may still be running.
void exit_process(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace proctor::platform
