#pragma once

// For programs that test the harness itself: a run with some of its parts
// replaced. Not for test programs of other projects.

#include <chrono>
#include <cstddef>

#include <proctor/test_entry.hpp>

namespace proctor::testing {

// How the run's worker threads are started.
enum class ThreadStarts : unsigned char {
    normal,
    refused_for_limit,  // every start is refused as if a thread limit were reached
    refused_otherwise,  // every start is refused for another reason
    limited,            // refused for a limit while thread_limit workers are running
};

struct ExecutionHooks {
    // How long a test runs before it is reported as running long.
    std::chrono::nanoseconds long_running_warning = std::chrono::seconds(60);
    ThreadStarts thread_starts = ThreadStarts::normal;
    std::size_t thread_limit = 1;          // for ThreadStarts::limited
    void (*on_refused_start)() = nullptr;  // for ThreadStarts::limited: called on each start it refuses
    // Memory runs out (std::bad_alloc) right after each test's body returns,
    // where the harness takes over to judge and deliver its result.
    bool allocation_fails_after_body = false;
};

// run_registry with the hooks in place.
void run_registry_with_hooks(TestRegistry registry, const ExecutionHooks& hooks);

}  // namespace proctor::testing
