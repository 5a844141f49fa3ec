#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/test_result.hpp"

namespace proctor {

// One finished test, tagged with the number the dispatch gave it at its start.
struct Delivery {
    std::size_t test_number = 0;
    TestResult result;
};

// Many workers deliver, the coordinating thread receives. Each test's
// delivery has its room reserved before the test starts, so that delivering
// allocates nothing and cannot fail, not even when memory has run out.
// Workers hold the channel by shared ownership, so a worker abandoned by
// fail-fast can still deliver after the dispatch has returned.
class ResultChannel {
    struct Room {
        Delivery delivery;
        std::string failure_text;  // room for the message of a failure built without allocating
    };

public:
    // Where one test's result goes; delivered to exactly once.
    using Slot = std::list<Room>::iterator;

    // The longest message deliver_failure keeps.
    static constexpr std::size_t failure_text_room = 240;

    // Room for the result of the test `entry`; on the receiving thread only.
    // Throws std::bad_alloc.
    Slot reserve(std::size_t test_number, const TestEntry& entry) {
        std::list<Room> made;
        made.push_back(
            Room{Delivery{test_number, TestResult{entry, TestOutcome::failed(), std::nullopt, {}, {}, {}}}, {}});
        made.back().failure_text.reserve(failure_text_room);
        std::lock_guard lock(mutex_);
        reserved_.splice(reserved_.end(), made);
        return std::prev(reserved_.end());
    }

    void deliver(Slot slot, TestResult result) noexcept {
        {
            std::lock_guard lock(mutex_);
            slot->delivery.result = std::move(result);
            arrived_.splice(arrived_.end(), reserved_, slot);
        }
        arrived_signal_.notify_one();
    }

    // Delivers a failure of the slot's test whose message is `headline`
    // followed by `detail`, cut to failure_text_room bytes.
    void deliver_failure(Slot slot, std::string_view headline, std::string_view detail) noexcept {
        std::string& text = slot->failure_text;
        text.assign(headline.substr(0, failure_text_room));
        text.append(detail.substr(0, failure_text_room - text.size()));
        const TestEntry entry = slot->delivery.result.entry;
        deliver(slot, TestResult{entry, TestOutcome::failed_with_message(std::move(text)), std::nullopt, {}, {}, {}});
    }

    Delivery receive() {
        std::unique_lock lock(mutex_);
        arrived_signal_.wait(lock, [&] { return !arrived_.empty(); });
        return take(lock);
    }

    // Nothing when the deadline passes first.
    std::optional<Delivery> receive_until(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        if (!arrived_signal_.wait_until(lock, deadline, [&] { return !arrived_.empty(); })) return std::nullopt;
        return take(lock);
    }

private:
    Delivery take(std::unique_lock<std::mutex>&) {
        Delivery delivery = std::move(arrived_.front().delivery);
        arrived_.pop_front();
        return delivery;
    }

    std::mutex mutex_;
    std::condition_variable arrived_signal_;
    std::list<Room> reserved_;  // tests running, in the order they started
    std::list<Room> arrived_;   // results not yet received, in the order they arrived
};

}  // namespace proctor
