#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <proctor/test_entry.hpp>

#include "core/test_result.hpp"

namespace proctor {

// A test and its captured output, as the end-of-run sections list them: the
// output, then the harness's note on a failure with a message ("note: " and
// the message), which follows the captured bytes directly. The note is kept
// apart so that the captured bytes are never copied to add it. For a test
// that skipped itself, which no section lists, the note is its reason.
struct TestOutput {
    TestEntry entry;
    std::string output;
    std::string note;
};

// Counters and lists of one run. Owned by the RunReporter; writers only read
// it. The lists hold the only copy of the captured output that is shown at the
// end of the run, in whatever format.
struct RunTally {
    std::uint64_t total = 0;
    std::uint64_t passed = 0;
    std::uint64_t failed = 0;
    std::uint64_t ignored = 0;
    std::uint64_t filtered_out = 0;
    std::uint64_t measured = 0;
    std::optional<std::chrono::nanoseconds> elapsed;
    std::vector<TestOutput> successes;  // only when show_output: nothing else lists them
    std::vector<TestOutput> failures;
    std::vector<TestOutput> ignores;
    std::vector<TestOutput> time_failures;
    bool show_output = false;

    // The list add_to_tally puts a result of `kind` into; null when none, and
    // then no report shows such a result's captured output.
    const std::vector<TestOutput>* list_for(TestOutcome::Kind kind) const;
};

// Counts `result` and moves its entry and output into the list of its kind.
void add_to_tally(RunTally& tally, TestResult&& result);

// Counts of one listing.
struct DiscoveryTally {
    std::uint64_t tests = 0;
    std::uint64_t benchmarks = 0;
    std::uint64_t ignored = 0;
};

}  // namespace proctor
