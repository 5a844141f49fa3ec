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
// message, or stopped with a failure.
class BodyEnding {
public:
    static BodyEnding success() { return BodyEnding{std::nullopt}; }
    // Judged like a stop whose payload is the message.
    static BodyEnding returned_failure(std::string message) {
        return BodyEnding{FailurePayload{std::move(message), {}}};
    }
    static BodyEnding stopped(FailurePayload payload) { return BodyEnding{std::move(payload)}; }

    bool failed() const { return payload_.has_value(); }
    // Only for an ending that failed().
    const FailurePayload& payload() const { return *payload_; }

private:
    explicit BodyEnding(std::optional<FailurePayload> payload) : payload_(std::move(payload)) {}

    std::optional<FailurePayload> payload_;
};

// Judges a body's ending against the entry's failure expectation, then, for a
// passing test, against the critical time limit when limits are enforced.
// Never answers Ignored or Measured.
TestOutcome classify_outcome(const TestEntry& entry, const BodyEnding& ending,
                             const std::optional<TimeLimits>& time_limits,
                             std::optional<std::chrono::nanoseconds> duration);

}  // namespace proctor
