/*
 * Tests select_tests against small fixed registries, comparing each selection as a list of name
 * and ignore-flag pairs. A table of option settings, each applied to fresh default RunOptions,
 * covers substring and exact filters, skip filters, expected-failure exclusion and the ignored
 * modes. Further tests check that the selected copies keep every field, and exercise a second
 * registry of three integration tests.
 */
#include "run/select_tests.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace proctor {
namespace {

void noop() {}
void measure(BenchTimer&) {}

// Two entries are ignored (alpha_beta, bench_delta), two expect failure (beta_fails,
// gamma_fails_with) and one is a benchmark; the array below fixes registry order.
const TestEntry alpha = test("alpha", &noop);
const TestEntry alpha_beta = test("alpha_beta", &noop).ignored("slow");
const TestEntry beta_fails = test("beta_fails", &noop).should_fail();
const TestEntry bench_delta = bench("bench_delta", &measure).ignored();
const TestEntry gamma_fails_with = test("gamma_fails_with", &noop).should_fail("boom");
const std::array<const TestEntry*, 5> fixture = {&alpha, &alpha_beta, &beta_fails, &bench_delta, &gamma_fails_with};

// Projects an entry onto the two fields selection decides; defaulted equality lets EXPECT_EQ
// compare whole vectors, and operator<< prints mismatches readably.
struct Selected {
    std::string_view name;
    bool ignore;
    friend bool operator==(const Selected&, const Selected&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Selected& s) {
        return out << s.name << (s.ignore ? " (ignored)" : "");
    }
};

std::vector<Selected> summarize(const std::vector<TestEntry>& tests) {
    std::vector<Selected> summary;
    for (const TestEntry& entry : tests) summary.push_back({entry.name, entry.ignore});
    return summary;
}

// One table row: a label printed on mismatch, a function that adjusts the options, and the
// expected selection in registry order.
struct SelectionCase {
    std::string_view what;
    std::function<void(RunOptions&)> settings;
    std::vector<Selected> expected;
};

TEST(SelectTests, FiltersInRegistryOrder) {
    // Example: filters {"fails", "alpha_"} keep alpha_beta through the second pattern and
    // beta_fails and gamma_fails_with through the first, listed in fixture order. With
    // only_ignored and filters {"gamma", "bench"}, gamma_fails_with passes the filter but is not
    // ignored, leaving bench_delta with its flag cleared.
    const SelectionCase cases[] = {
        {"no filter keeps all",
         [](RunOptions&) {},
         {{"alpha", false}, {"alpha_beta", true}, {"beta_fails", false}, {"bench_delta", true},
          {"gamma_fails_with", false}}},
        {"substring", [](RunOptions& o) { o.filters = {"alpha"}; }, {{"alpha", false}, {"alpha_beta", true}}},
        {"any filter, registry order not filter order",
         [](RunOptions& o) { o.filters = {"fails", "alpha_"}; },
         {{"alpha_beta", true}, {"beta_fails", false}, {"gamma_fails_with", false}}},
        {"exact", [](RunOptions& o) { o.filters = {"alpha"}; o.exact = true; }, {{"alpha", false}}},
        {"exact needs the whole name", [](RunOptions& o) { o.filters = {"alph"}; o.exact = true; }, {}},
        {"empty pattern matches every name",
         [](RunOptions& o) { o.filters = {""}; },
         {{"alpha", false}, {"alpha_beta", true}, {"beta_fails", false}, {"bench_delta", true},
          {"gamma_fails_with", false}}},
        {"case-sensitive", [](RunOptions& o) { o.filters = {"ALPHA"}; }, {}},
        {"nothing matches", [](RunOptions& o) { o.filters = {"zzz"}; }, {}},
        {"skip by substring",
         [](RunOptions& o) { o.skip_filters = {"alpha", "delta"}; },
         {{"beta_fails", false}, {"gamma_fails_with", false}}},
        {"skip exactly",
         [](RunOptions& o) { o.skip_filters = {"alpha"}; o.exact = true; },
         {{"alpha_beta", true}, {"beta_fails", false}, {"bench_delta", true}, {"gamma_fails_with", false}}},
        {"skip wins over a matching filter",
         [](RunOptions& o) { o.filters = {"alpha"}; o.skip_filters = {"beta"}; },
         {{"alpha", false}}},
        {"expected failures excluded",
         [](RunOptions& o) { o.exclude_expected_failures = true; },
         {{"alpha", false}, {"alpha_beta", true}, {"bench_delta", true}}},
        {"include ignored clears the flag",
         [](RunOptions& o) { o.ignored_mode = IgnoredMode::include_ignored; },
         {{"alpha", false}, {"alpha_beta", false}, {"beta_fails", false}, {"bench_delta", false},
          {"gamma_fails_with", false}}},
        {"only ignored keeps and runs the ignored",
         [](RunOptions& o) { o.ignored_mode = IgnoredMode::only_ignored; },
         {{"alpha_beta", false}, {"bench_delta", false}}},
        {"only ignored after the filters",
         [](RunOptions& o) { o.ignored_mode = IgnoredMode::only_ignored; o.filters = {"gamma", "bench"}; },
         {{"bench_delta", false}}},
    };
    for (const SelectionCase& c : cases) {
        // Each case starts from default options, so settings from one row never leak into the
        // next.
        RunOptions options;
        c.settings(options);
        EXPECT_EQ(summarize(select_tests(fixture, options)), c.expected) << c.what;
    }
}

// Selection copies the whole entry, so the failure expectation and the benchmark kind survive, not
// just name and flag.
TEST(SelectTests, CopiesEntriesWhole) {
    RunOptions options;
    options.filters = {"gamma"};
    const auto selected = select_tests(fixture, options);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].failure_expectation, FailureExpectation::containing("boom"));
    EXPECT_FALSE(selected[0].is_benchmark());
    options.filters = {"bench"};
    EXPECT_TRUE(select_tests(fixture, options).at(0).is_benchmark());
}

// A second registry where no entry is marked ignored, so only the name rules decide.
const TestEntry message_file = test("message_file_body_accepted", &noop).with_kind(TestKind::integration);
const TestEntry positional = test("positional_mangled_body_rejected", &noop).with_kind(TestKind::integration);
const TestEntry standard_input = test("stdin_body_accepted", &noop).with_kind(TestKind::integration);
const std::array<const TestEntry*, 3> intake = {&message_file, &positional, &standard_input};

TEST(SelectTests, SelectsTheIntakeTests) {
    RunOptions options;
    options.filters = {"body_accepted", "positional"};
    // "body_accepted" matches the message_file and stdin entries as a substring and "positional"
    // matches the third, so all 3 are kept.
    EXPECT_EQ(select_tests(intake, options).size(), 3u);
    options.exact = true;
    // In exact mode no name equals either pattern, so nothing is kept.
    EXPECT_EQ(select_tests(intake, options).size(), 0u);

    RunOptions skip_stdin;
    skip_stdin.skip_filters = {"stdin"};
    const auto selected = select_tests(intake, skip_stdin);
    EXPECT_EQ(summarize(selected),
              (std::vector<Selected>{{"message_file_body_accepted", false}, {"positional_mangled_body_rejected", false}}));
    // Skipping "stdin" removes exactly one of the three entries.
    EXPECT_EQ(intake.size() - selected.size(), 1u) << "filtered out";

    RunOptions only_ignored;
    only_ignored.ignored_mode = IgnoredMode::only_ignored;
    // only_ignored on a registry with no ignored entry yields an empty selection.
    EXPECT_TRUE(select_tests(intake, only_ignored).empty());
}

}  // namespace
}  // namespace proctor
