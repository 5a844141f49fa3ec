/*
 * Turns a body's ending into a test outcome in a fixed order. A skip is answered first. Otherwise
 * judge_expectation picks a rule from the entry's failure expectation, and for a text expectation
 * judge_expected_text compares the failure's text with the expected substring. Last, an outcome
 * that came out ok is held against the critical time limit for the entry's kind.
 */
#include "run/classify_outcome.hpp"

#include "check/quoted_text.hpp"
#include "run/source_place.hpp"

namespace proctor {
namespace {

std::string did_not_fail_text(const TestEntry& entry) {
    std::string text = "test did not panic as expected";
    if (!entry.source_file.empty()) {
        text += " at " + source_place(entry.source_file, entry.start_line, entry.start_column);
    }
    return text;
}

// A payload without text can never match, so its type name is shown in its place. Matching is a
// case-sensitive substring search, so an empty expected text matches any text, since find of an
// empty string answers 0.
TestOutcome judge_expected_text(std::string_view expected, const FailurePayload& payload) {
    if (!payload.text) {
        return TestOutcome::failed_with_message("expected panic with string value,\n found non-string value: `" +
                                                payload.type_name + "`\n     expected substring: " +
                                                quoted_text(expected));
    }
    if (payload.text->find(expected) != std::string::npos) return TestOutcome::ok();
    return TestOutcome::failed_with_message("panic did not contain expected string\n      panic message: " +
                                            quoted_text(*payload.text) +
                                            "\n expected substring: " + quoted_text(expected));
}

TestOutcome judge_expectation(const TestEntry& entry, const BodyEnding& ending) {
    const FailureExpectation& expectation = entry.failure_expectation;
    switch (expectation.kind) {
    // With no expectation, any failure maps to Failed with no message of its own.
    case FailureExpectation::Kind::none: return ending.failed() ? TestOutcome::failed() : TestOutcome::ok();
    case FailureExpectation::Kind::any:
        return ending.failed() ? TestOutcome::ok() : TestOutcome::failed_with_message(did_not_fail_text(entry));
    // A text expectation first needs some failure, and then the payload decides. A returned
    // failure carries its message as text, so it is searched the same way as a stop's text.
    case FailureExpectation::Kind::containing:
        if (!ending.failed()) return TestOutcome::failed_with_message(did_not_fail_text(entry));
        return judge_expected_text(expectation.expected_text, ending.payload());
    }
    // Reached only for a kind value outside the enumerators; such an entry counts as failed.
    return TestOutcome::failed();
}

}  // namespace

TestOutcome classify_outcome(const TestEntry& entry, const BodyEnding& ending,
                             const std::optional<TimeLimits>& time_limits,
                             std::optional<std::chrono::nanoseconds> duration) {
    // The skip is checked before anything else, so neither the expectation nor the duration can
    // turn it into another outcome.
    if (ending.skip_reason()) return TestOutcome::ignored(*ending.skip_reason());
    TestOutcome outcome = judge_expectation(entry, ending);
    // Only an ok outcome can become time-limit-exceeded; a failure keeps its own outcome and
    // message. The limit is inclusive: with a critical limit of 1000 ms, 1000 ms exceeds it and
    // 999 ms passes. Without a duration, or with limits absent or not enforced, the outcome
    // stands.
    if (outcome.kind() == TestOutcome::Kind::ok && time_limits && time_limits->enforce && duration &&
        *duration >= time_limits->for_kind(entry.kind).critical) {
        return TestOutcome::time_limit_exceeded();
    }
    return outcome;
}

}  // namespace proctor
