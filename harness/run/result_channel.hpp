#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "core/test_result.hpp"

namespace proctor {

// One finished test, tagged with the number the dispatch gave it at its start.
struct Delivery {
    std::size_t test_number = 0;
    TestResult result;
};

// Many workers send, the coordinating thread receives. Workers hold it by
// shared ownership, so a worker abandoned by fail-fast can still deliver
// after the dispatch has returned.
class ResultChannel {
public:
    void send(Delivery delivery) {
        {
            std::lock_guard lock(mutex_);
            deliveries_.push_back(std::move(delivery));
        }
        arrived_.notify_one();
    }

    Delivery receive() {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [&] { return !deliveries_.empty(); });
        return take(lock);
    }

    // Nothing when the deadline passes first.
    std::optional<Delivery> receive_until(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        if (!arrived_.wait_until(lock, deadline, [&] { return !deliveries_.empty(); })) return std::nullopt;
        return take(lock);
    }

private:
    Delivery take(std::unique_lock<std::mutex>&) {
        Delivery delivery = std::move(deliveries_.front());
        deliveries_.pop_front();
        return delivery;
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Delivery> deliveries_;
};

}  // namespace proctor
