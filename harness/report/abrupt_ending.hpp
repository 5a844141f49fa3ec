#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>

#include <proctor/test_entry.hpp>

namespace proctor {

// A test that was running when the process began to end in the middle of a run.
struct RunningTest {
    const TestEntry* entry = nullptr;
    std::string_view output;   // what it had captured so far
    std::string_view message;  // why it is reported as failed
    std::uint64_t start_order = 0;
    std::chrono::nanoseconds started_at{};  // since the run started
};

// A run that the process cannot finish (a test ended the process, it
// crashed, hung, or was interrupted), as the report ends it: every running
// test failed with its message, then the run finished, and failed.
struct AbruptEnding {
    std::span<const RunningTest> running;  // in the order they started
    std::string_view failure_type;         // the JUnit failure's type: "crash", "exit", "hang", "interrupt"
    std::chrono::nanoseconds elapsed{};
    // Room for sorting names without allocating: at least as many entries as
    // the run has tests (RunReporter provides it).
    std::span<std::string_view> names;
    // What ended the run, for a report that has no running test to name it:
    // "the process crashed during the run: signal SIGSEGV (...)".
    std::string_view description;
    // Ended by an interrupt: the console formats, read by a person who asked
    // for the end, write nothing more; the documents read by programs are completed.
    bool interrupted = false;
};

}  // namespace proctor
