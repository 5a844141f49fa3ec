/*
 * BenchTimer::measure drives the caller's run_iterations, which runs the routine a given number of
 * times and answers the elapsed time, in three phases: calibration doubles the count, warm-up
 * repeats it for 100 ms, and sampling collects per-iteration times for summarize_samples.
 */
#include <proctor/bench_timer.hpp>

#include <vector>

#include "run/bench_statistics.hpp"

namespace proctor {
namespace {

using std::chrono::nanoseconds;

constexpr nanoseconds target_sample_time = std::chrono::milliseconds(1);
constexpr nanoseconds warm_up_time = std::chrono::milliseconds(100);
constexpr nanoseconds measuring_budget = std::chrono::seconds(3);
constexpr std::size_t sample_count = 50;
constexpr std::size_t minimum_sample_count = 5;

}  // namespace

void BenchTimer::measure(const std::function<nanoseconds(std::uint64_t)>& run_iterations) {
    // Calibrate: double the iterations until a sample is long enough to time well.
    std::uint64_t iterations = 1;
    nanoseconds elapsed = run_iterations(iterations);
    // The cap of 2^40 iterations ends calibration even if the samples never reach 1 ms.
    while (elapsed < target_sample_time && iterations < (std::uint64_t{1} << 40)) {
        iterations *= 2;
        elapsed = run_iterations(iterations);
    }
    nanoseconds warmed = elapsed;
    while (warmed < warm_up_time) warmed += run_iterations(iterations);

    std::vector<double> samples;
    nanoseconds spent{0};
    // Between 5 and 50 samples; past 5 only while the 3 s budget lasts, so 1 s samples stop at 5.
    while (samples.size() < sample_count && (samples.size() < minimum_sample_count || spent < measuring_budget)) {
        const nanoseconds sample = run_iterations(iterations);
        spent += sample;
        samples.push_back(static_cast<double>(sample.count()) / static_cast<double>(iterations));
    }
    // Without a record target the measured summary is dropped.
    if (record_ != nullptr) *record_ = summarize_samples(std::move(samples), bytes);
}

}  // namespace proctor
