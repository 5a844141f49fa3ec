#pragma once

#include <cstddef>

namespace proctor::platform {

// The size of a memory page.
std::size_t page_size() noexcept;

// Tells the system that the whole pages in [start, start + length) are no
// longer needed, so that they stop counting towards the process's memory
// while the allocation that holds them lives on; they read back as zeros.
// `start` must be aligned to page_size(), `length` a multiple of it. Where
// the system offers nothing safe for this (Windows heap blocks), the pages
// stay until the allocation is freed.
void release_pages(void* start, std::size_t length) noexcept;

}  // namespace proctor::platform
