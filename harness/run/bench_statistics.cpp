/*
 * Reduces per-iteration timings to a summary: samples are sorted, each is clamped into the range
 * from the 5th to the 95th percentile, and sum, median, min and max come from the clamped values,
 * with throughput derived from the median.
 */
#include "run/bench_statistics.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace proctor {
namespace {

// Linear interpolation between the closest ranks of sorted samples.
double percentile(const std::vector<double>& sorted, double fraction) {
    // For 1..100 at 0.05 the rank is 4.95, giving 5 + 0.95 × (6 − 5) = 5.95; above is capped for
    // the last rank.
    const double rank = fraction * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (rank - static_cast<double>(below));
}

}  // namespace

BenchSummary summarize_samples(std::vector<double> samples, std::uint64_t bytes) {
    BenchSummary summary;
    // An empty vector would make size() − 1 wrap, so it gets the default summary.
    if (samples.empty()) return summary;
    std::sort(samples.begin(), samples.end());
    const double low = percentile(samples, 0.05);
    const double high = percentile(samples, 0.95);
    for (double& sample : samples) sample = std::clamp(sample, low, high);
    summary.sum = std::accumulate(samples.begin(), samples.end(), 0.0);
    summary.median = percentile(samples, 0.5);
    summary.min = samples.front();
    summary.max = samples.back();
    // Bytes per nanosecond times 1000 is MB/s: 1000 bytes over a 250 ns median give 4000; a median
    // under 1 ns counts as 1.
    const std::uint64_t whole_median = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(summary.median));
    summary.megabytes_per_second = bytes * 1000 / whole_median;
    return summary;
}

}  // namespace proctor
