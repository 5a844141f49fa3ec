/*
 * Keeps a detached thread that sleeps until the oldest running test's start plus the limit, then
 * calls on_hang once with that test. test_started and test_ended edit State under its mutex, and
 * the destructor sets stopped and wakes the thread. Both the watch and the thread's lambda hold
 * State by shared_ptr, so the thread can still use it after the watch is destroyed.
 */
#include "run/hang_watch.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include <proctor/fail.hpp>

#include "platform/thread.hpp"

namespace proctor {

using WatchClock = std::chrono::steady_clock;

// Shared with the thread, which outlives the watch when the run ends first.
struct HangWatch::State {
    std::mutex lock;
    std::condition_variable changed;
    // Holds each running test with its start time, in no order, because test_ended moves the last
    // entry into the removed slot.
    std::vector<std::pair<const TestContext*, WatchClock::time_point>> running;
    bool stopped = false;
};

namespace {

// The thread only waits and then ends the run.
constexpr std::size_t hang_watch_stack_size = 128 * 1024;

void watch_for_hangs(const std::shared_ptr<HangWatch::State>& state, std::chrono::seconds limit,
                     const HangWatch::OnHang& on_hang) {
    std::unique_lock guard(state->lock);
    for (;;) {
        if (state->stopped) return;
        if (state->running.empty()) {
            // With nothing running there is no deadline, so the thread waits for a start or a
            // stop.
            state->changed.wait(guard);
            continue;
        }
        const auto oldest = std::min_element(state->running.begin(), state->running.end(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; });
        // The oldest start gives the earliest deadline: with a 1 s limit and starts at t=0 and
        // t=0.5, it fires at t=1 for the first.
        const WatchClock::time_point deadline = oldest->second + limit;
        if (WatchClock::now() >= deadline) {
            const TestContext* const hung = oldest->first;
            state->stopped = true;
            // Setting stopped before unlocking makes the report happen at most once. Calling
            // on_hang unlocked lets it call test_ended without blocking on this mutex.
            guard.unlock();
            on_hang(hung);
            return;
        }
        // A wake-up before the deadline, whether spurious, from a new start or from a stop, loops
        // back and checks everything again.
        state->changed.wait_until(guard, deadline);
    }
}

}  // namespace

HangWatch::HangWatch(std::chrono::seconds limit, OnHang on_hang) : state_(std::make_shared<State>()) {
    auto started = platform::start_thread("hang limit", hang_watch_stack_size,
                                          [state = state_, limit, on_hang = std::move(on_hang)] {
                                              watch_for_hangs(state, limit, on_hang);
                                          });
    if (!started) fail("failed to spawn the thread that keeps the hang limit: " + started.error().text);
    // The thread holds its own reference to State and returns once stopped is set, so nothing
    // joins it.
    started.value().detach();
}

HangWatch::~HangWatch() {
    {
        const std::lock_guard guard(state_->lock);
        state_->stopped = true;
    }
    state_->changed.notify_one();
}

void HangWatch::test_started(const TestContext* test) {
    {
        const std::lock_guard guard(state_->lock);
        state_->running.emplace_back(test, WatchClock::now());
    }
    state_->changed.notify_one();
}

// An ended test never moves the deadline closer, so the thread need not wake.
void HangWatch::test_ended(const TestContext* test) {
    const std::lock_guard guard(state_->lock);
    const auto found = std::find_if(state_->running.begin(), state_->running.end(),
                                    [test](const auto& entry) { return entry.first == test; });
    if (found == state_->running.end()) return;
    *found = state_->running.back();
    state_->running.pop_back();
}

}  // namespace proctor
