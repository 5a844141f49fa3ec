#pragma once

#include <condition_variable>
#include <mutex>

namespace proctor::platform {

// Test helper: lets a group of threads go on only once all of them have arrived.
// Not std::latch: MinGW-w64's atomic waits now and then miss a wake-up.
class StartingLine {
public:
    explicit StartingLine(int count) : waiting_(count) {}
    void arrive_and_wait() {
        std::unique_lock lock(mutex_);
        if (--waiting_ == 0) arrived_.notify_all();
        arrived_.wait(lock, [&] { return waiting_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    int waiting_;
};

}  // namespace proctor::platform
