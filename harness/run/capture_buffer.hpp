#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace proctor {

// The captured output of one test: shared by the test's thread, the threads it
// starts and the coordinating thread, so every access takes the lock.
class CaptureBuffer {
public:
    void append(std::string_view bytes) {
        std::lock_guard lock(mutex_);
        bytes_.append(bytes);
    }
    std::string contents() const {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    // Moves the bytes out, leaving the buffer empty; allocates nothing.
    std::string take() noexcept {
        std::lock_guard lock(mutex_);
        return std::move(bytes_);
    }

private:
    mutable std::mutex mutex_;
    std::string bytes_;
};

}  // namespace proctor
