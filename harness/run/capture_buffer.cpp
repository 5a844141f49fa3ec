#include "run/capture_buffer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "platform/page_release.hpp"

namespace proctor {
namespace {

// What take() copies between giving back pages.
constexpr std::size_t handover_step = std::size_t{1} << 20;

}  // namespace

CaptureBuffer::~CaptureBuffer() { std::free(data_); }

bool CaptureBuffer::append(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    if (bytes.size() > capacity_ - size_) {
        if (bytes.size() > SIZE_MAX / 2 - size_) throw std::bad_alloc();
        const std::size_t capacity = std::max({size_ + bytes.size(), 2 * capacity_, std::size_t{256}});
        // realloc rather than a new block and a copy: a large block keeps its
        // pages (the system moves the mapping), so growing never needs twice the bytes.
        void* grown = std::realloc(data_, capacity);
        if (grown == nullptr) throw std::bad_alloc();
        data_ = static_cast<char*>(grown);
        capacity_ = capacity;
    }
    if (!bytes.empty()) std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
    return true;
}

void CaptureBuffer::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
}

std::string CaptureBuffer::contents() const {
    std::lock_guard lock(mutex_);
    return std::string(data_ == nullptr ? "" : data_, size_);
}

std::string CaptureBuffer::take() {
    std::lock_guard lock(mutex_);
    std::string bytes;
    bytes.reserve(size_);
    const std::size_t page = platform::page_size();
    const auto start = reinterpret_cast<std::uintptr_t>(data_);
    std::uintptr_t released = (start + page - 1) / page * page;  // the first page wholly inside the block
    for (std::size_t copied = 0; copied < size_;) {
        const std::size_t step = std::min(handover_step, size_ - copied);
        bytes.append(data_ + copied, step);
        copied += step;
        // The pages copied so far of a large block are not needed twice.
        const std::uintptr_t copied_end = (start + copied) / page * page;
        if (size_ > handover_step && copied_end > released) {
            platform::release_pages(reinterpret_cast<void*>(released), copied_end - released);
            released = copied_end;
        }
    }
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    return bytes;
}

std::string_view CaptureBuffer::bytes_at_process_end() const noexcept {
    for (int attempt = 0; attempt < 100 && !mutex_.try_lock(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::string_view(data_ == nullptr ? "" : data_, size_);
}

}  // namespace proctor
