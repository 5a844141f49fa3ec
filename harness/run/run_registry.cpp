#include "run/run_registry.hpp"

#include <exception>
#include <iostream>
#include <string>

#include "core/run_entry_body.hpp"
#include "platform/process.hpp"
#include "run/failure.hpp"

namespace proctor {
namespace {

TestBodyResult call_body(const TestEntry& entry) {
    if (auto* function = std::get_if<VoidTestFunction>(&entry.body)) return run_entry_body(*function);
    if (auto* function = std::get_if<CodeTestFunction>(&entry.body)) return run_entry_body(*function);
    return TestBodyResult::success();  // benchmarks are not run by this loop
}

// Runs one test; a stop's report is already on standard error, other failures are written there.
bool run_one(const TestEntry& entry) {
    std::string failure;
    try {
        const TestBodyResult result = call_body(entry);
        if (result.succeeded()) return true;
        failure = result.failure_message();
    } catch (const TestFailure&) {
        return false;
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "the test stopped with an unknown exception";
    }
    std::cerr << failure << '\n' << std::flush;
    return false;
}

}  // namespace

// A first, sequential run loop: one line per test in registry order, then the exit status.
void run_registry(TestRegistry registry) {
    set_current_thread_name("main");
    platform::ignore_broken_pipe_signal();
    platform::FdOutputStream out(platform::stdout_fd);
    bool all_passed = true;
    for (const TestEntry* entry : registry) {
        const bool passed = run_one(*entry);
        all_passed = all_passed && passed;
        const std::string line = "test " + std::string(entry->name) + " ... " + (passed ? "ok" : "FAILED") + "\n";
        if (out.write(line)) platform::exit_process(101);
    }
    if (!all_passed) platform::exit_process(101);
}

}  // namespace proctor
