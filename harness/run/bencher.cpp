/*
 * Bencher::measure times a routine through run_iterations, which runs it a given number of times
 * and answers the elapsed time, and stores the result in summary_. Calibration doubles the
 * iteration count until one call takes at least 1 ms, warm-up repeats that count until 100 ms in
 * total have passed, and sampling collects 5 to 50 per-iteration times within a 3 s budget.
 * summarize_samples then sorts the samples, clamps them into the 5th–95th percentile range, and
 * derives sum, median, extremes and throughput.
 */
#include "run/bencher.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace proctor {
namespace {

using std::chrono::nanoseconds;

constexpr nanoseconds target_sample_time = std::chrono::milliseconds(1);
constexpr nanoseconds warm_up_time = std::chrono::milliseconds(100);
constexpr nanoseconds measuring_budget = std::chrono::seconds(3);
constexpr std::size_t sample_count = 50;
constexpr std::size_t minimum_sample_count = 5;

// Linear interpolation between the closest ranks of sorted samples.
double percentile(const std::vector<double>& sorted, double fraction) {
    // With 50 samples at 0.5 the rank is 24.5, so the median is halfway between sorted[24] and
    // sorted[25].
    const double rank = fraction * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (rank - static_cast<double>(below));
}

}  // namespace

void Bencher::measure(const std::function<nanoseconds(std::uint64_t)>& run_iterations) {
    // Calibrate: double the iterations until a sample is long enough to time well.
    std::uint64_t iterations = 1;
    nanoseconds elapsed = run_iterations(iterations);
    // The cap of 2^40 iterations stops doubling for routines that never reach 1 ms.
    while (elapsed < target_sample_time && iterations < (std::uint64_t{1} << 40)) {
        iterations *= 2;
        elapsed = run_iterations(iterations);
    }
    nanoseconds warmed = elapsed;
    while (warmed < warm_up_time) warmed += run_iterations(iterations);

    std::vector<double> samples;
    nanoseconds spent{0};
    // The minimum of 5 samples is collected even after the budget is spent.
    while (samples.size() < sample_count && (samples.size() < minimum_sample_count || spent < measuring_budget)) {
        const nanoseconds sample = run_iterations(iterations);
        spent += sample;
        // Dividing by the iteration count makes each sample a time per single iteration.
        samples.push_back(static_cast<double>(sample.count()) / static_cast<double>(iterations));
    }
    // Each call replaces the summary from any earlier call.
    summary_ = summarize_samples(std::move(samples), bytes);
}

BenchSummary summarize_samples(std::vector<double> samples, std::uint64_t bytes) {
    BenchSummary summary;
    // Returning early on empty input keeps percentile from indexing with a wrapped size() − 1.
    if (samples.empty()) return summary;
    std::sort(samples.begin(), samples.end());
    const double low = percentile(samples, 0.05);
    const double high = percentile(samples, 0.95);
    for (double& sample : samples) sample = std::clamp(sample, low, high);
    summary.sum = std::accumulate(samples.begin(), samples.end(), 0.0);
    summary.median = percentile(samples, 0.5);
    summary.min = samples.front();
    summary.max = samples.back();
    // The median is cut to whole nanoseconds and raised to at least 1: 250.9 ns gives 250, so 1000
    // bytes yield 4000 MB/s.
    const std::uint64_t whole_median = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(summary.median));
    summary.megabytes_per_second = bytes * 1000 / whole_median;
    return summary;
}

}  // namespace proctor
