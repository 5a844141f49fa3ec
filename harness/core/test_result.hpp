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
    // How long the body ran, measured whatever the options say; zero when it
    // did not run. Only the JUnit file shows it unasked: the other reports
    // show `duration`, which the options gate.
    std::chrono::nanoseconds run_time{};
    // For a plain failure (Kind::failed): the whole text the test failed with,
    // its recorded check failures and then its stop. The captured output holds
    // it as a failure report; the JUnit file also makes it the failure's message.
    std::string failure_text;
};

// Why an ignored test was ignored, as reports show it: the reason it gave when
// it skipped itself, else its entry's ignore message; nothing when it has
// neither.
inline std::optional<std::string_view> ignore_reason(const TestEntry& entry, const TestOutcome& outcome) {
    if (!outcome.message().empty()) return outcome.message();
    return entry.ignore_message;
}

}  // namespace proctor
