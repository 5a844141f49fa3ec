#include "run/classify_outcome.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/call_test_body.hpp"

namespace proctor {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// Payloads in the two shapes a failure stop can carry: a text with no type name, or a type name
// with no text.
FailurePayload text_payload(std::string text) { return FailurePayload{std::move(text), {}}; }
FailurePayload typed_payload(std::string type_name) { return FailurePayload{std::nullopt, std::move(type_name)}; }

// Integration entries, the default kind of a Case, get a critical limit of 1000 ms, so 999 ms
// passes and 1000 ms exceeds. Unit entries get their own 2 ms, which the unit-kind row reaches
// exactly.
TimeLimits limits(bool enforce) {
    TimeLimits limits;
    limits.enforce = enforce;
    limits.integration = DurationThresholds{milliseconds(500), milliseconds(1000)};
    // Far from the fixed limits of unknown-kind tests, which settings never change.
    limits.unit = limits.doc = DurationThresholds{milliseconds(1), milliseconds(2)};
    return limits;
}

// One row of the table. The defaults give no time limits, no duration, an integration entry and a
// non-empty source file, so most rows name only the expectation, the ending and the expected
// outcome.
struct Case {
    const char* what;
    FailureExpectation expectation;
    BodyEnding ending;
    TestOutcome expected;
    std::optional<TimeLimits> time_limits = std::nullopt;
    std::optional<nanoseconds> duration = std::nullopt;
    TestKind kind = TestKind::integration;
    std::string_view source_file = "tests/math";
};

// Each row isolates one rule: what each expectation makes of each ending, how message texts are
// quoted, where the time limit applies, and that a skip overrides everything else.
TEST(ClassifyOutcome, JudgesEndingsAgainstExpectationAndTimeLimits) {
    const auto none = FailureExpectation::none();
    const auto any = FailureExpectation::any();
    const auto containing = [](std::string_view text) { return FailureExpectation::containing(text); };
    const auto message = [](std::string text) { return TestOutcome::failed_with_message(std::move(text)); };
    // A returned failure's message. Because it is judged as text, an any expectation accepts it
    // and a containing expectation searches it for the substring.
    const std::string non_zero_code =
        "the test returned a termination value with a non-zero status code (-3) which indicates a failure";

    // Rows run from plain endings, through any and containing expectations, to the quoting of
    // messages, then time limits and skips. The quoted forms show escapes for tab, carriage
    // return, newline, backslash and a control byte, and an inner quote in the expected text.
    const Case cases[] = {
        {"passes", none, BodyEnding::success(), TestOutcome::ok()},
        {"fails with text", none, BodyEnding::stopped(text_payload("boom")), TestOutcome::failed()},
        {"fails with a value", none, BodyEnding::stopped(typed_payload("int")), TestOutcome::failed()},
        {"returns failure", none, BodyEnding::returned_failure(non_zero_code), TestOutcome::failed()},

        {"expected any, stops", any, BodyEnding::stopped(typed_payload("int")), TestOutcome::ok()},
        {"expected any, returns failure", any, BodyEnding::returned_failure(non_zero_code), TestOutcome::ok()},
        {"expected any, passes", any, BodyEnding::success(),
         message("test did not panic as expected at tests/math:12:6")},
        {"expected any, passes, no source file", any, BodyEnding::success(),
         message("test did not panic as expected"), std::nullopt, std::nullopt, TestKind::integration, ""},
        {"expected text, passes", containing("needle"), BodyEnding::success(),
         message("test did not panic as expected at tests/math:12:6")},

        {"text in the middle", containing("needle"), BodyEnding::stopped(text_payload("hay needle hay")),
         TestOutcome::ok()},
        {"empty expected text", containing(""), BodyEnding::stopped(text_payload("anything")), TestOutcome::ok()},
        {"differs in case", containing("Needle"), BodyEnding::stopped(text_payload("hay needle")),
         message("panic did not contain expected string\n"
                 "      panic message: \"hay needle\"\n"
                 " expected substring: \"Needle\"")},
        {"quoted forms", containing("a\"b"), BodyEnding::stopped(text_payload("tab\t cr\r\nback\\ \x1b end")),
         message("panic did not contain expected string\n"
                 "      panic message: \"tab\\t cr\\r\\nback\\\\ \\u{1b} end\"\n"
                 " expected substring: \"a\\\"b\"")},
        {"returned failure judged as its text", containing("needle"), BodyEnding::returned_failure(non_zero_code),
         message("panic did not contain expected string\n"
                 "      panic message: \"" + non_zero_code + "\"\n"
                 " expected substring: \"needle\"")},
        {"not a text", containing("needle"), BodyEnding::stopped(typed_payload("std::bad_alloc")),
         message("expected panic with string value,\n"
                 " found non-string value: `std::bad_alloc`\n"
                 "     expected substring: \"needle\"")},

        {"reaches the critical limit", none, BodyEnding::success(), TestOutcome::time_limit_exceeded(),
         limits(true), milliseconds(1000)},
        {"just under the critical limit", none, BodyEnding::success(), TestOutcome::ok(), limits(true),
         milliseconds(999)},
        {"limits reported, not enforced", none, BodyEnding::success(), TestOutcome::ok(), limits(false),
         seconds(5)},
        {"enforced but not measured", none, BodyEnding::success(), TestOutcome::ok(), limits(true)},
        {"failing body over the limit", none, BodyEnding::stopped(text_payload("boom")), TestOutcome::failed(),
         limits(true), seconds(5)},
        {"harness message over the limit", any, BodyEnding::success(),
         message("test did not panic as expected at tests/math:12:6"), limits(true), seconds(5)},
        {"fulfilled expectation over the limit", any, BodyEnding::stopped(text_payload("boom")),
         TestOutcome::time_limit_exceeded(), limits(true), seconds(5)},
        {"unit kind uses its own limits", none, BodyEnding::success(), TestOutcome::time_limit_exceeded(),
         limits(true), milliseconds(2), TestKind::unit},
        {"unknown kind under its fixed 120 s", none, BodyEnding::success(), TestOutcome::ok(), limits(true),
         seconds(120) - nanoseconds(1), TestKind::unknown},
        {"unknown kind at its fixed 120 s", none, BodyEnding::success(), TestOutcome::time_limit_exceeded(),
         limits(true), seconds(120), TestKind::unknown},

        // A skip is ignored with its reason, whatever was expected and however long it took.
        {"skips", none, BodyEnding::skipped("no network"), TestOutcome::ignored("no network")},
        {"skips without a reason", none, BodyEnding::skipped(""), TestOutcome::ignored()},
        {"expected any, skips", any, BodyEnding::skipped("no network"), TestOutcome::ignored("no network")},
        {"expected text, skips", containing("needle"), BodyEnding::skipped("x"), TestOutcome::ignored("x")},
        {"skips over the limit", none, BodyEnding::skipped("slow"), TestOutcome::ignored("slow"), limits(true),
         seconds(5)},
    };
    // The entry is built anew for each row, so the place, kind and expectation of one row never
    // carry into the next.
    for (const Case& c : cases) {
        TestEntry entry;
        entry.name = "judged";
        // The place 12:6 given here is what the did-not-fail messages of the expected outcomes
        // name.
        entry = entry.at(c.source_file, 12, 6).with_kind(c.kind);
        entry.failure_expectation = c.expectation;
        const TestOutcome outcome = classify_outcome(entry, c.ending, c.time_limits, c.duration);
        // Kind and message are compared separately, so a Failed with no message and a Failed with
        // a message count as different.
        EXPECT_EQ(outcome.kind(), c.expected.kind()) << c.what;
        EXPECT_EQ(outcome.message(), c.expected.message()) << c.what;
    }
}

// Failures the checks recorded win over the body's own ending, a skip too.
TEST(WithRecordedFailures, RecordedFailuresWinOverTheEnding) {
    const std::vector<std::string> recorded = {"first", "second"};
    // With failures recorded, every ending becomes a failure. Its text is the recorded messages on
    // lines of their own, followed by the stop's text, or by the uncaught-exception wording for a
    // payload that has no text.
    const struct {
        BodyEnding ending;
        std::string text;
    } cases[] = {
        {BodyEnding::success(), "first\nsecond"},
        {BodyEnding::skipped("later"), "first\nsecond"},
        {BodyEnding::stopped(text_payload("then a stop")), "first\nsecond\nthen a stop"},
        {BodyEnding::stopped(typed_payload("int")), "first\nsecond\nuncaught exception of type `int`"},
    };
    for (const auto& c : cases) {
        const BodyEnding ending = with_recorded_failures(c.ending, recorded);
        ASSERT_TRUE(ending.failed());
        // Even a skip turns into a failure here, so no skip reason may be left on it.
        EXPECT_FALSE(ending.skip_reason());
        EXPECT_EQ(ending.payload().text, c.text);
    }
    // With nothing recorded the ending passes through unchanged, and the skip keeps its reason.
    EXPECT_EQ(with_recorded_failures(BodyEnding::skipped("why"), {}).skip_reason(), "why");
}

}  // namespace
}  // namespace proctor
