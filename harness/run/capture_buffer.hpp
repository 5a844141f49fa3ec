#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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
        return std::exchange(bytes_, {});
    }

    // The bytes so far, for a process that is about to end (also in a signal
    // handler). The lock is taken when it comes free within a moment and then
    // kept, so no thread appends while the bytes are read; a lock that stays
    // taken (held by the thread that crashed, say) is passed over and the
    // bytes read as they are, which a process about to end can afford.
    std::string_view bytes_at_process_end() const noexcept {
        for (int attempt = 0; attempt < 100 && !mutex_.try_lock(); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return bytes_;
    }

private:
    mutable std::mutex mutex_;
    std::string bytes_;
};

}  // namespace proctor
