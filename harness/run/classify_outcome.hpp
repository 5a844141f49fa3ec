#pragma once
// Placeholder until the outcome rules land from main; replaced on merge.

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "core/run_options.hpp"
#include "core/test_entry.hpp"
#include "core/test_outcome.hpp"

namespace proctor {

struct FailurePayload {
    std::optional<std::string> text;
    std::string type_name;
};

class BodyEnding {
public:
    static BodyEnding success() { return BodyEnding{std::monostate{}}; }
    static BodyEnding returned_failure(std::string message) { return BodyEnding{std::move(message)}; }
    static BodyEnding stopped(FailurePayload payload) { return BodyEnding{std::move(payload)}; }
    std::variant<std::monostate, std::string, FailurePayload> state;
};

TestOutcome classify_outcome(const TestEntry& entry, const BodyEnding& ending,
                             const std::optional<TimeLimits>& time_limits,
                             std::optional<std::chrono::nanoseconds> duration);

}  // namespace proctor
