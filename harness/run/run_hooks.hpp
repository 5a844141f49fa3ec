#pragma once

#include <chrono>

#include <proctor/test_entry.hpp>

#include "run/dispatch_tests.hpp"

namespace proctor {

// What tests of the harness itself replace in a run: how worker threads are
// started and when a test counts as running long. Programs use run_registry.
struct RunHooks {
    ThreadStarter start_thread = platform::start_thread;
    std::chrono::nanoseconds long_running_warning = long_running_warning_time;
};

// run_registry with replaced parts.
void run_registry_with_hooks(TestRegistry registry, const RunHooks& hooks);

}  // namespace proctor
