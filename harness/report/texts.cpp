#include "report/texts.hpp"

#include <cmath>
#include <cstdio>

namespace proctor {
namespace {

std::string seconds_text(std::chrono::nanoseconds duration, int decimals) {
    constexpr std::int64_t nanos_per_second = 1'000'000'000;
    const std::int64_t count = duration.count();
    const double seconds = static_cast<double>(count / nanos_per_second) +
                           static_cast<double>(count % nanos_per_second) / static_cast<double>(nanos_per_second);
    char text[64];
    std::snprintf(text, sizeof text, "%.*fs", decimals, seconds);
    return text;
}

// `value` with `decimals` digits after the point, padded in front with zeros
// to at least `width` characters; every value shown here fits the buffer.
std::string fixed_point_text(double value, int width, int decimals) {
    char text[512];
    std::snprintf(text, sizeof text, "%0*.*f", width, decimals, value);
    return text;
}

}  // namespace

std::string test_duration_text(std::chrono::nanoseconds duration) { return seconds_text(duration, 3); }

std::string run_duration_text(std::chrono::nanoseconds elapsed) { return seconds_text(elapsed, 2); }

std::string thousands_text(double value) {
    // Rounding to hundredths first keeps a value just under a group boundary
    // (999.999) from showing as "1000.00" in its last group.
    double rest = std::round(value * 100) / 100;
    std::string text;
    bool started = false;
    for (const double group : {1e9, 1e6, 1e3, 1.0}) {
        if (group == 1.0) {
            text += fixed_point_text(rest, started ? 6 : 0, 2);
        } else if (started || rest / group >= 1) {
            const double whole = std::floor(rest / group);
            text += fixed_point_text(whole, started ? 3 : 0, 0) + ",";
            started = true;
            rest = std::fmod(rest, group);
        }
    }
    return text;
}

std::string bench_summary_text(const BenchSummary& summary) {
    std::string median = thousands_text(summary.median);
    if (median.size() < 14) median.insert(0, 14 - median.size(), ' ');
    std::string text = median + " ns/iter (+/- " + thousands_text(summary.spread()) + ")";
    if (summary.megabytes_per_second != 0) text += " = " + std::to_string(summary.megabytes_per_second) + " MB/s";
    return text;
}

}  // namespace proctor
