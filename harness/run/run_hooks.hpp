#pragma once

#include <chrono>

#include <proctor/test_entry.hpp>

#include "run/dispatch_tests.hpp"

namespace proctor {

// What tests of the harness itself replace in a run: how worker threads are
// started, when a test counts as running long and what happens right after a
// test's body (TestRunSettings::after_body). Programs use run_registry.
struct RunHooks {
    ThreadStarter start_thread = platform::start_thread;
    std::chrono::nanoseconds long_running_warning = long_running_warning_time;
    void (*after_test_body)() = nullptr;
};

// run_registry with replaced parts.
void run_registry_with_hooks(TestRegistry registry, const RunHooks& hooks);

}  // namespace proctor
