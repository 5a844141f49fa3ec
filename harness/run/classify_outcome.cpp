#include "run/classify_outcome.hpp"

namespace proctor {

TestOutcome classify_outcome(const TestEntry& entry, const BodyEnding& ending, const std::optional<TimeLimits>&,
                             std::optional<std::chrono::nanoseconds>) {
    const bool stopped = ending.state.index() != 0;
    const bool expected = entry.failure_expectation.kind != FailureExpectation::Kind::none;
    if (stopped == expected) return TestOutcome::ok();
    if (expected) return TestOutcome::failed_with_message("test did not panic as expected");
    return TestOutcome::failed();
}

}  // namespace proctor
