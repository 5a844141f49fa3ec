#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <proctor/test_entry.hpp>

#include "core/test_outcome.hpp"

namespace proctor {

// One finished test as a worker hands it to the coordinating thread.
struct TestResult {
    TestEntry entry;
    TestOutcome outcome;
    std::optional<std::chrono::nanoseconds> duration;  // only when time limits are configured and the body ran
    std::string output;                                // captured bytes; empty when capture is off
};

}  // namespace proctor
