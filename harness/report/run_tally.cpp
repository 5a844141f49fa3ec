/*
 * Counts a test result into a RunTally and files its entry and output under its outcome.
 * list_member is the one table that both add_to_tally and list_for use, so writers look up the
 * same list that results were filed in.
 */
#include "report/run_tally.hpp"

#include <utility>

namespace proctor {
namespace {

using TallyList = std::vector<TestOutput> RunTally::*;

// Passes are listed only when the run shows their output: a long run of tests
// that print holds none of it for nothing.
TallyList list_member(TestOutcome::Kind kind, bool show_output) {
    switch (kind) {
    case TestOutcome::Kind::ok: return show_output ? &RunTally::successes : nullptr;
    case TestOutcome::Kind::failed:
    case TestOutcome::Kind::failed_with_message: return &RunTally::failures;
    case TestOutcome::Kind::ignored: return &RunTally::ignores;
    case TestOutcome::Kind::measured: return nullptr;
    case TestOutcome::Kind::time_limit_exceeded: return &RunTally::time_failures;
    }
    return nullptr;
}

}  // namespace

const std::vector<TestOutput>* RunTally::list_for(TestOutcome::Kind kind) const {
    const TallyList list = list_member(kind, show_output);
    return list != nullptr ? &(this->*list) : nullptr;
}

void add_to_tally(RunTally& tally, TestResult&& result) {
    const TestOutcome::Kind kind = result.outcome.kind();
    switch (kind) {
    case TestOutcome::Kind::ok: ++tally.passed; break;
    case TestOutcome::Kind::ignored: ++tally.ignored; break;
    case TestOutcome::Kind::measured: ++tally.measured; break;
    case TestOutcome::Kind::failed:
    case TestOutcome::Kind::failed_with_message:
    // Time-limit failures count as failed, though they are listed apart from failures.
    case TestOutcome::Kind::time_limit_exceeded: ++tally.failed; break;
    }
    const TallyList list = list_member(kind, tally.show_output);
    // The counts are kept even for results that no list takes, such as measured ones.
    if (list == nullptr) return;
    // Only entry and output are moved out, so the outcome's message can still be read below.
    TestOutput listed{std::move(result.entry), std::move(result.output), {}};
    // For example, the message why becomes the note note: why.
    if (kind == TestOutcome::Kind::failed_with_message) listed.note = "note: " + result.outcome.message();
    if (kind == TestOutcome::Kind::ignored) listed.note = result.outcome.message();
    (tally.*list).push_back(std::move(listed));
}

}  // namespace proctor
