#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <proctor/test_entry.hpp>

#include "core/run_options.hpp"
#include "core/test_outcome.hpp"

namespace proctor {

// What a failure stop carried.
struct FailurePayload {
    std::optional<std::string> text;  // set when the payload is text
    std::string type_name;            // rendering of the payload's type when it is not text
};

// How a test body ended: it returned success, returned failure with a
// message, stopped with a failure, or skipped itself.
class BodyEnding {
public:
    static BodyEnding success() { return BodyEnding{}; }
    // Judged like a stop whose payload is the message.
    static BodyEnding returned_failure(std::string message) {
        return stopped(FailurePayload{std::move(message), {}});
    }
    static BodyEnding stopped(FailurePayload payload) {
        BodyEnding ending;
        ending.payload_ = std::move(payload);
        return ending;
    }
    // `reason` is empty when the test gave none.
    static BodyEnding skipped(std::string reason) {
        BodyEnding ending;
        ending.skip_reason_ = std::move(reason);
        return ending;
    }

    bool failed() const { return payload_.has_value(); }
    // Only for an ending that failed().
    const FailurePayload& payload() const { return *payload_; }
    // Set only for an ending that skipped.
    const std::optional<std::string>& skip_reason() const { return skip_reason_; }

private:
    BodyEnding() = default;

    std::optional<FailurePayload> payload_;
    std::optional<std::string> skip_reason_;
};

// Judges a body's ending against the entry's failure expectation, then, for a
// passing test, against the critical time limit when limits are enforced. A
// test that skipped itself is Ignored with its reason, whatever was expected
// of it and however long it took. Never answers Measured.
TestOutcome classify_outcome(const TestEntry& entry, const BodyEnding& ending,
                             const std::optional<TimeLimits>& time_limits,
                             std::optional<std::chrono::nanoseconds> duration);

}  // namespace proctor
