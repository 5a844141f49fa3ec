#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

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

// Why an ignored test was ignored, as reports show it: the reason it gave when
// it skipped itself, else its entry's ignore message; nothing when it has
// neither.
inline std::optional<std::string_view> ignore_reason(const TestEntry& entry, const TestOutcome& outcome) {
    if (!outcome.message().empty()) return outcome.message();
    return entry.ignore_message;
}

}  // namespace proctor
