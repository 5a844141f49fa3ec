/*
 * Exercises the matcher library through check_that and require_that. Each case is a lambda that
 * runs one check inside a fresh test whose failures are recorded, and the recorded messages are
 * compared word for word. The expected texts pin the report layout: "check_that failed: expected a
 * value that ..." built from the matcher's description, then the value, then a "because:" line
 * when the matcher left a note. With a note, "value:" is indented two spaces so its colon lines up
 * with "because:"; without one it starts the line.
 */
#include <proctor/matchers.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "run/current_test.hpp"
#include "run/standard_streams.hpp"

namespace proctor {
namespace {

// A matcher written as the user guide shows it: two members and nothing else.
struct IsEven {
    // Returns true on a match; on a miss it adds to the note what the report prints after
    // "because:", so checking 3 yields "it leaves 1".
    bool match(int value, MatchNote& note) const {
        if (value % 2 == 0) return true;
        note.add("it leaves ", value % 2);
        return false;
    }
    // The text that follows "expected a value that" in the report, and that composite matchers
    // wrap in parentheses, as in "(is even)".
    std::string describe() const { return "is even"; }
};

class Matchers : public ::testing::Test {
protected:
    void SetUp() override { route_standard_streams(); }

    // The failures `body` recorded, run as a test whose output is captured.
    static std::vector<std::string> failures_of(const std::function<void()>& body) {
        // A new TestContext per call keeps one case's failures from reaching the next.
        auto test = std::make_shared<TestContext>();
        {
            // The scope makes `test` current while the body runs; the braces end it before the
            // failures are read.
            TestScope scope(test, true);
            // A stop thrown by the body is not caught here, so a body that may stop, such as one
            // using require_that, catches it itself.
            body();
        }
        return test->recorded_failures();
    }
};

// One row of a table test: a label shown when the row fails, the check to run, and the single
// message it must record.
struct MatchCase {
    const char* what;
    std::function<void()> check;
    std::string failure;  // empty when the value matches
};

void expect_cases(const std::vector<MatchCase>& cases,
                  const std::function<std::vector<std::string>(const std::function<void()>&)>& run) {
    for (const MatchCase& c : cases) {
        const std::vector<std::string> failures = run(c.check);
        // An empty expectation means nothing may be recorded; the first unexpected failure is
        // printed to show why.
        if (c.failure.empty()) {
            EXPECT_TRUE(failures.empty()) << c.what << ": " << (failures.empty() ? "" : failures.front());
        } else {
            // The expected list holds exactly one message, so a check that records two fails the
            // case.
            EXPECT_EQ(failures, std::vector<std::string>{c.failure}) << c.what;
        }
    }
}

// Text matchers quote the value with escapes, so the tab in "a\tb" shows as \t. A null const char*
// matches no text matcher, not even the empty substring. matches_regex needs the whole value to
// match, and contains_regex any part. Descriptions quote the pattern like any text, which is why
// each backslash of \d appears doubled.
TEST_F(Matchers, StringsShowTheTextAndWhatWasExpected) {
    // Captured by the lambda so check_that receives a null const char*, not a nullptr_t.
    const char* const null_text = nullptr;
    const std::vector<MatchCase> cases = {
        {"substring", [] { check_that(std::string("haystack"), has_substring("st")); }, ""},
        {"no substring", [] { check_that("haystack", has_substring("needle")); },
         "check_that failed: expected a value that has substring \"needle\"\nvalue: \"haystack\""},
        {"view and char8_t", [] { check_that(std::string_view("prefix"), starts_with(u8"pre")); }, ""},
        {"prefix", [] { check_that(std::string("pre"), starts_with("prefix")); },
         "check_that failed: expected a value that starts with \"prefix\"\nvalue: \"pre\""},
        {"suffix with escapes", [] { check_that(std::string("a\tb"), ends_with("\n")); },
         "check_that failed: expected a value that ends with \"\\n\"\nvalue: \"a\\tb\""},
        {"empty part is everywhere", [] { check_that("", ends_with("")); }, ""},
        {"null pointer holds no text", [null_text] { check_that(null_text, has_substring("")); },
         "check_that failed: expected a value that has substring \"\"\n  value: nullptr\nbecause: a null pointer "
         "holds no text"},
        {"whole match", [] { check_that("2024-01-31", matches_regex(R"(\d{4}-\d\d-\d\d)")); }, ""},
        {"whole match needs all", [] { check_that("on 2024-01-31", matches_regex(R"(\d{4}-\d\d-\d\d)")); },
         "check_that failed: expected a value that matches the regular expression \"\\\\d{4}-\\\\d\\\\d-\\\\d\\\\d\"\n"
         "value: \"on 2024-01-31\""},
        {"partial match", [] { check_that("on 2024-01-31", contains_regex(R"(\d{4})")); }, ""},
        {"no partial match", [] { check_that("none", contains_regex("[0-9]")); },
         "check_that failed: expected a value that contains a match of the regular expression \"[0-9]\"\n"
         "value: \"none\""},
    };
    expect_cases(cases, failures_of);
}

// A pattern that does not compile fails the check with the reason; it throws
// nothing at the test and is compiled once, when the matcher is made.
TEST_F(Matchers, ABadPatternFailsTheCheckSayingWhy) {
    // Made outside the body, so both checks below use the one pattern compiled here.
    const auto pattern = matches_regex("(unclosed");
    const std::vector<std::string> failures = failures_of([&] {
        check_that("unclosed", pattern);
        check_that("(unclosed", pattern);
    });
    // Both values fail, the second even though it equals the pattern's own text; only the first
    // message is compared.
    ASSERT_EQ(failures.size(), 2u);
    // rfind from position 0 can find the prefix only at the start, which makes this a starts-with
    // test; the regex library's reason follows and is left unchecked.
    EXPECT_EQ(failures[0].rfind("check_that failed: expected a value that matches the regular expression "
                                "\"(unclosed\"\n  value: \"unclosed\"\nbecause: the regular expression is not valid: ",
                                0),
              0u)
        << failures[0];
}

// Container notes use singular and plural counts, and a size mismatch is explained before any
// element. For elements_are the note names the first element that differs and counts the rest: {1,
// 5, 3, 0} against 1, 2, 3, 4 fails at [1] and [3], giving "element [1] is 5 ... and 1 more
// element does not match".
TEST_F(Matchers, ContainersSayWhichElementDiffered) {
    // For elements_are_in_any_order the pairing's leftovers are reported. In {3, 1, 7} against 1,
    // 2, 3, the 3 and the 1 pair with their equals, which leaves the matcher for 2 and element [2]
    // 7 unpaired. In {2, 1, 2} against 1, 2 the size note comes first, then the second 2, which
    // finds no free matcher.
    const std::vector<MatchCase> cases = {
        {"empty", [] { check_that(std::vector<int>{}, is_empty()); }, ""},
        {"not empty", [] { check_that(std::vector<int>{7}, is_empty()); },
         "check_that failed: expected a value that is empty\n  value: {7}\nbecause: it has 1 element"},
        {"size", [] { check_that(std::list<int>{1, 2}, has_size(2)); }, ""},
        {"wrong size", [] { check_that(std::string("abc"), has_size(2u)); },
         "check_that failed: expected a value that has a size that is equal to 2\n  value: \"abc\"\nbecause: its "
         "size is 3"},
        {"size by matcher", [] { check_that(std::set<int>{1, 2, 3, 4}, has_size(is_in_range(1, 3))); },
         "check_that failed: expected a value that has a size that is in the range [1, 3]\n  value: {1, 2, 3, 4}\n"
         "because: its size is 4; it is above 3"},
        {"contains", [] { check_that(std::vector<std::string>{"a", "b"}, contains("b")); }, ""},
        {"does not contain", [] { check_that(std::vector<int>{1, 2, 3}, contains(4)); },
         "check_that failed: expected a value that contains an element that is equal to 4\n  value: {1, 2, 3}\n"
         "because: none of its 3 elements matches"},
        {"contains a match", [] { check_that(std::vector<std::string>{"x.tmp"}, contains(ends_with(".tmp"))); }, ""},
        {"contains in nothing", [] { check_that(std::array<int, 0>{}, contains(1)); },
         "check_that failed: expected a value that contains an element that is equal to 1\n  value: {}\nbecause: "
         "it has no elements"},
        {"elements are", [] { check_that(std::vector<long>{1, 2, 3}, elements_are(1, 2, is_in_range(3, 5))); }, ""},
        {"element differs",
         [] { check_that(std::vector<int>{1, 5, 3, 0}, elements_are(1, 2, 3, 4)); },
         "check_that failed: expected a value that has 4 elements, in order: (is equal to 1), (is equal to "
         "2), (is equal to 3), (is equal to 4)\n  value: {1, 5, 3, 0}\nbecause: element [1] is 5, which does not "
         "match (is equal to 2); and 1 more element does not match"},
        {"element's own note",
         [] { check_that(std::vector<std::string>{"ab"}, elements_are(all_of(starts_with("a"), ends_with("c")))); },
         "check_that failed: expected a value that has 1 element: ((starts with \"a\") and (ends with "
         "\"c\"))\n  value: {\"ab\"}\nbecause: element [0] is \"ab\", which does not match ((starts "
         "with \"a\") and (ends with \"c\")); element [0]: it does not match (ends with \"c\")"},
        {"too few elements", [] { check_that(std::vector<int>{1}, elements_are(1, 2)); },
         "check_that failed: expected a value that has 2 elements, in order: (is equal to 1), (is equal to "
         "2)\n  value: {1}\nbecause: it has 1 element, not 2"},
        {"any order", [] { check_that(std::vector<int>{3, 1, 2}, elements_are_in_any_order(1, 2, 3)); }, ""},
        // A greedy pairing would give the first matcher the 1 and find nothing for the second.
        {"any order needs a search",
         [] { check_that(std::vector<int>{1, 5}, elements_are_in_any_order(is_in_range(0, 9), 1)); }, ""},
        {"any order, one missing",
         [] { check_that(std::vector<int>{3, 1, 7}, elements_are_in_any_order(1, 2, 3)); },
         "check_that failed: expected a value that has 3 elements, in any order: (is equal to 1), (is "
         "equal to 2), (is equal to 3)\n  value: {3, 1, 7}\nbecause: no element is left for (is equal to 2); "
         "element [2] 7 is not one that was expected"},
        {"any order, one too many",
         [] { check_that(std::vector<int>{2, 1, 2}, elements_are_in_any_order(1, 2)); },
         "check_that failed: expected a value that has 2 elements, in any order: (is equal to 1), (is "
         "equal to 2)\n  value: {2, 1, 2}\nbecause: it has 3 elements, not 2; element [2] 2 is not one that was "
         "expected"},
        {"each element", [] { check_that(std::vector<int>{2, 4}, each_element(IsEven{})); }, ""},
        {"each element of nothing", [] { check_that(std::vector<int>{}, each_element(IsEven{})); }, ""},
        {"element fails each",
         [] { check_that(std::vector<int>{2, 3, 5, 7}, each_element(IsEven{})); },
         "check_that failed: expected a value that has elements that each is even\n  value: {2, 3, 5, 7}\n"
         "because: element [1] is 3, which does not match (is even); element [1]: it leaves 1; and 2 more "
         "elements do not match"},
        // A null element is no text, and never equal to one.
        {"null pointers among texts",
         [] { check_that(std::vector<const char*>{nullptr, "b"}, contains(std::string("b"))); }, ""},
        {"a null pointer is not a text",
         [] { check_that(std::vector<const char*>{nullptr}, elements_are("")); },
         "check_that failed: expected a value that has 1 element: (is equal to \"\")\n  value: {nullptr}\nbecause: "
         "element [0] is nullptr, which does not match (is equal to \"\")"},
        {"map entries",
         [] { check_that(std::map<std::string, int>{{"a", 1}}, contains(std::pair<const std::string, int>("a", 1))); },
         ""},
    };
    // each_element matches an empty range. Like elements_are, it reports the first failing element
    // with that element's own note and counts the rest: {2, 3, 5, 7} fails at 3, 5 and 7, hence
    // "element [1]: it leaves 1; and 2 more elements do not match". A null const char* element
    // equals no string, and map entries compare as whole key-value pairs.
    expect_cases(cases, failures_of);
}

// Ranges include both ends, and comparisons across signedness go by value: -1 is below an unsigned
// 0, and an unsigned 1 is not -1.
TEST_F(Matchers, NumbersAndComposition) {
    // NaN is unequal even to itself, so NaN near NaN fails with its own note.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Worked cases: 110 against 100 with relative(0.05) allows 0.05 * max(110, 100) = 5.5, and the
    // difference 10 is larger, so it fails. 0.1 + 0.2 differs from 0.3 by far less than 1e-12, so
    // it passes.
    const std::vector<MatchCase> cases = {
        {"in range at both ends", [] { check_that(5, all_of(is_in_range(5, 9), is_in_range(1, 5))); }, ""},
        {"below the range", [] { check_that(-1, is_in_range(0u, 10u)); },
         "check_that failed: expected a value that is in the range [0, 10]\n  value: -1\nbecause: it is below 0"},
        {"near", [] { check_that(0.1 + 0.2, is_near(0.3, 1e-12)); }, ""},
        {"not near",
         [] { check_that(1.5, is_near(1.0, 0.25)); },
         "check_that failed: expected a value that is within 0.25 of 1\n  value: 1.5\nbecause: it differs by 0.5"},
        {"not relatively near",
         [] { check_that(110.0, is_near(100, relative(0.05))); },
         "check_that failed: expected a value that is within 0.05 * max(|value|, |100|) of 100\n  value: 110\n"
         "because: it differs by 10"},
        {"NaN is near nothing", [nan] { check_that(nan, is_near(nan, 1.0)); },
         "check_that failed: expected a value that is within 1 of nan\n  value: nan\nbecause: NaN is near nothing"},
        {"bad tolerance", [] { check_that(1.0, is_near(1.0, -1.0)); },
         "check_that failed: expected a value that is near 1 (with the tolerance absolute(-1).or_relative(0), "
         "which is not finite and zero or more)\n  value: 1\nbecause: the tolerance must be finite and zero or "
         "more"},
        {"plain value means equal", [] { check_that(std::string("a"), "a"); }, ""},
        {"plain value differs", [] { check_that(3, 4); },
         "check_that failed: expected a value that is equal to 4\nvalue: 3"},
        {"signedness", [] { check_that(std::uint64_t{1}, is_not(-1)); }, ""},
        {"all of, one fails",
         [] { check_that(std::string("abc"), all_of(starts_with("a"), has_size(2), ends_with("c"))); },
         "check_that failed: expected a value that (starts with \"a\") and (has a size that is equal to 2) and "
         "(ends with \"c\")\n  value: \"abc\"\nbecause: it does not match (has a size that is equal to 2); its size "
         "is 3"},
        {"any of", [] { check_that(7, any_of(IsEven{}, 7)); }, ""},
        {"none of any",
         [] { check_that(7, any_of(IsEven{}, is_in_range(0, 5))); },
         "check_that failed: expected a value that (is even) or (is in the range [0, 5])\n  value: 7\nbecause: it "
         "leaves 1; it is above 5"},
        {"not", [] { check_that("tmp", is_not(has_substring("tmp"))); },
         "check_that failed: expected a value that is not (has substring \"tmp\")\nvalue: \"tmp\""},
        {"user matcher", [] { check_that(3, IsEven{}); },
         "check_that failed: expected a value that is even\n  value: 3\nbecause: it leaves 1"},
    };
    // all_of reports only the first part that fails, with that part's note, while any_of joins the
    // notes of all parts with "; ". is_not adds no note, so its value line is not indented. A
    // plain value such as 4 stands for "is equal to 4".
    expect_cases(cases, failures_of);
}

// require_that stops the test with the same message; check_that goes on.
TEST_F(Matchers, RequireThatStopsCheckThatGoesOn) {
    // Set right after the failing check_that, to show the body went on past it.
    bool went_on = false;
    std::optional<std::string> stopped;
    const std::vector<std::string> failures = failures_of([&] {
        check_that(1, 2);
        went_on = true;
        try {
            // contains(1) fails on the empty vector; require_that throws TestFailure, caught here
            // so failures_of returns normally.
            require_that(std::vector<int>{}, contains(1));
        } catch (const TestFailure& failure) {
            stopped = failure.message();
        }
    });
    EXPECT_TRUE(went_on);
    // The stop is not among the recorded failures; only the check_that message is.
    EXPECT_EQ(failures, std::vector<std::string>{"check_that failed: expected a value that is equal to 2\nvalue: 1"});
    // The same text check_that would give, with only the leading name changed.
    EXPECT_EQ(stopped, "require_that failed: expected a value that contains an element that is equal to 1\n"
                       "  value: {}\nbecause: it has no elements");
}

}  // namespace
}  // namespace proctor
