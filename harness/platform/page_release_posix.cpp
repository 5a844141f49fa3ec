#include <sys/mman.h>
#include <unistd.h>

#include "platform/page_release.hpp"

namespace proctor::platform {

std::size_t page_size() noexcept {
    static const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

void release_pages(void* start, std::size_t length) noexcept {
    // Advice only: when it fails the pages stay, which costs memory and nothing else.
    if (length != 0) (void)madvise(start, length, MADV_DONTNEED);
}

}  // namespace proctor::platform
