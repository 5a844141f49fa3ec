#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <proctor_shared/bench_summary.hpp>

namespace proctor {

// The judged result of one test.
class TestOutcome {
public:
    enum class Kind : std::uint8_t { ok, failed, failed_with_message, ignored, measured, time_limit_exceeded };

    static TestOutcome ok() { return TestOutcome{Kind::ok}; }
    static TestOutcome failed() { return TestOutcome{Kind::failed}; }
    static TestOutcome failed_with_message(std::string message) {
        TestOutcome outcome{Kind::failed_with_message};
        outcome.message_ = std::move(message);
        return outcome;
    }
    // `reason` is the one a test gave when it skipped itself; empty for a test
    // that did not run, and for a skip without a reason.
    static TestOutcome ignored(std::string reason = {}) {
        TestOutcome outcome{Kind::ignored};
        outcome.message_ = std::move(reason);
        return outcome;
    }
    static TestOutcome measured(BenchSummary summary) {
        TestOutcome outcome{Kind::measured};
        outcome.summary_ = summary;
        return outcome;
    }
    static TestOutcome time_limit_exceeded() { return TestOutcome{Kind::time_limit_exceeded}; }

    Kind kind() const { return kind_; }
    // The harness's own reason for failed_with_message; for ignored, the
    // reason given when the test skipped itself (see ignore_reason); empty
    // otherwise.
    const std::string& message() const { return message_; }
    // Only set for measured.
    const BenchSummary& summary() const { return summary_; }

    bool is_failing() const {
        return kind_ == Kind::failed || kind_ == Kind::failed_with_message || kind_ == Kind::time_limit_exceeded;
    }

    friend bool operator==(const TestOutcome&, const TestOutcome&) = default;

private:
    explicit TestOutcome(Kind kind) : kind_(kind) {}

    Kind kind_;
    std::string message_;
    BenchSummary summary_;
};

}  // namespace proctor
