#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include <proctor/bench_timer.hpp>
#include <proctor_shared/bench_summary.hpp>

#include "run/bench_statistics.hpp"

namespace proctor {
namespace {

TEST(SummarizeSamples, TakesStatisticsOfWinsorizedSamples) {
    std::vector<double> samples(100);
    std::iota(samples.begin(), samples.end(), 1.0);  // 1..100, shuffled order does not matter
    std::swap(samples[0], samples[99]);
    const BenchSummary summary = summarize_samples(samples, 0);
    // The 5th and 95th percentiles of 1..100 are 5.95 and 95.05.
    EXPECT_DOUBLE_EQ(summary.min, 5.95);
    EXPECT_DOUBLE_EQ(summary.max, 95.05);
    EXPECT_DOUBLE_EQ(summary.median, 50.5);
    EXPECT_NEAR(summary.sum, 5050.0, 1e-9);  // symmetric clamping keeps the sum here
    EXPECT_EQ(summary.megabytes_per_second, 0u);
}

TEST(SummarizeSamples, ThroughputUsesTheWholeMedianRaisedToOne) {
    struct Case {
        std::vector<double> samples;
        std::uint64_t bytes;
        std::uint64_t megabytes_per_second;
    };
    const Case cases[] = {
        {{250.0}, 1000, 4000},  // 1000 bytes in 250 ns
        {{250.9}, 1000, 4000},  // the median is cut to whole nanoseconds
        {{0.25}, 10, 10000},    // under a nanosecond counts as one
        {{}, 10, 0},            // nothing measured
    };
    for (const Case& c : cases) {
        EXPECT_EQ(summarize_samples(c.samples, c.bytes).megabytes_per_second, c.megabytes_per_second);
    }
}

TEST(BenchTimer, OnceModeRunsTheRoutineOnceAndMeasuresNothing) {
    BenchSummary summary{1, 2, 3, 4, 5};
    BenchTimer timer(BenchTimer::Mode::once, &summary);
    int calls = 0;
    timer.iter([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(summary, (BenchSummary{1, 2, 3, 4, 5}));
}

TEST(BenchTimer, MeasureModeRecordsSamples) {
    BenchSummary summary;
    BenchTimer timer(BenchTimer::Mode::measure, &summary);
    std::uint64_t calls = 0;
    timer.iter([&] { return ++calls; });
    EXPECT_GT(calls, 50u);
    EXPECT_LE(summary.min, summary.median);
    EXPECT_LE(summary.median, summary.max);
    EXPECT_GE(summary.sum, summary.median * 5);
}

}  // namespace
}  // namespace proctor
