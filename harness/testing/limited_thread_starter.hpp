#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "run/dispatch_tests.hpp"

namespace proctor::testing {

// A system that runs at most `limit` threads at once: what the starter counts.
struct ThreadLimit {
    explicit ThreadLimit(std::size_t most, void (*refusal_hook)() = nullptr) : limit(most), on_refusal(refusal_hook) {}
    const std::size_t limit;
    void (*const on_refusal)();            // called on the starting thread after each refusal, when set
    std::atomic<std::size_t> running{0};   // started, and their body has not yet ended
    std::atomic<std::size_t> refusals{0};  // starts refused for the limit
};

// Starts threads as platform::start_thread does while fewer than the limit are
// running, and refuses them for a resource limit (as EAGAIN) otherwise. A
// thread counts until its body ends, so a thread that has been joined never counts.
ThreadStarter limited_thread_starter(std::shared_ptr<ThreadLimit> limit);

}  // namespace proctor::testing
