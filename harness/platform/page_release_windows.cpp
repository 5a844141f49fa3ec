#include <windows.h>

#include "platform/page_release.hpp"

namespace proctor::platform {

std::size_t page_size() noexcept {
    static const std::size_t size = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<std::size_t>(info.dwPageSize);
    }();
    return size;
}

// Heap blocks cannot be partly decommitted, and resetting pages in the middle
// of one leaves their contents undefined to the heap as well: the pages stay
// until the block is freed.
void release_pages(void*, std::size_t) noexcept {}

}  // namespace proctor::platform
