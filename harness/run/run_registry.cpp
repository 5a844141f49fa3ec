#include "run/run_registry.hpp"

#include <cstdio>
#include <exception>
#include <string>

#include "platform/process.hpp"
#include "run/failure.hpp"

namespace proctor {
namespace {

bool run_one(const TestEntry& entry) {
    try {
        if (auto* function = std::get_if<VoidTestFunction>(&entry.body)) {
            (*function)();
            return true;
        }
        if (auto* function = std::get_if<CodeTestFunction>(&entry.body)) return (*function)() == 0;
        return true;
    } catch (const TestFailure&) {
        return false;
    }
}

}  // namespace

void run_registry(TestRegistry registry) {
    set_current_thread_name("main");
    platform::ignore_broken_pipe_signal();
    platform::FdOutputStream out(platform::stdout_fd);
    bool all_passed = true;
    for (const TestEntry* entry : registry) {
        const bool passed = run_one(*entry);
        all_passed = all_passed && passed;
        std::string line = "test " + std::string(entry->name) + " ... " + (passed ? "ok" : "FAILED") + "\n";
        if (out.write(line)) platform::exit_process(101);
    }
    if (!all_passed) platform::exit_process(101);
}

}  // namespace proctor
