/*
 * Checks the shared report texts against tables of inputs and expected strings: number grouping
 * with two decimals, test and run durations at three and two decimals, and the benchmark summary
 * line with its right-aligned median and optional throughput.
 */
#include "report/texts.hpp"

#include <gtest/gtest.h>

namespace proctor {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

TEST(ThousandsText, GroupsWholePartAndKeepsTwoDecimals) {
    const std::pair<double, std::string_view> cases[] = {
        {0, "0.00"},
        {0.25, "0.25"},
        {5.5, "5.50"},
        {999.99, "999.99"},
        {1000, "1,000.00"},
        {1005.5, "1,005.50"},
        {1000000, "1,000,000.00"},
        {1234567.891, "1,234,567.89"},
        {1000000000, "1,000,000,000.00"},
        {12345678901.5, "12,345,678,901.50"},
        // Just under a group boundary rounds into the next group, not to "1000.00".
        {999.999, "1,000.00"},
        {1999.999, "2,000.00"},
    };
    // Streaming the input value into the failure message shows which row failed.
    for (const auto& [value, text] : cases) EXPECT_EQ(thousands_text(value), text) << value;
}

TEST(DurationTexts, TestsShowThreeDecimalsAndRunsTwo) {
    struct Case {
        nanoseconds duration;
        std::string_view test_text;
        std::string_view run_text;
    };
    // 412'345'678 ns is 0.412345678 s, so three decimals give "0.412" and two give "0.41"; 61.007
    // s rounds up to "61.01" at two decimals.
    const Case cases[] = {
        {nanoseconds(0), "0.000s", "0.00s"},
        {nanoseconds(412'345'678), "0.412s", "0.41s"},
        {milliseconds(1500), "1.500s", "1.50s"},
        {seconds(61) + milliseconds(7), "61.007s", "61.01s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test_duration_text(c.duration), c.test_text);
        EXPECT_EQ(run_duration_text(c.duration), c.run_text);
    }
}

TEST(BenchSummaryText, AlignsMedianAndAddsThroughputWhenDeclared) {
    // "1,234,567.89" is 12 characters, so two spaces pad it to the 14-wide column; the zero last
    // field leaves out the MB/s part.
    EXPECT_EQ(bench_summary_text(BenchSummary{0, 1234567.891, 10, 1010.5, 0}),
              "  1,234,567.89 ns/iter (+/- 1,000.50)");
    // "0.25" is 4 characters and gets ten spaces in front; the nonzero last field adds " = 42
    // MB/s".
    EXPECT_EQ(bench_summary_text(BenchSummary{0, 0.25, 1, 1, 42}), "          0.25 ns/iter (+/- 0.00) = 42 MB/s");
    // Wider than the column: not cut.
    EXPECT_EQ(bench_summary_text(BenchSummary{0, 12345678901.5, 0, 0, 0}),
              "12,345,678,901.50 ns/iter (+/- 0.00)");
}

}  // namespace
}  // namespace proctor
