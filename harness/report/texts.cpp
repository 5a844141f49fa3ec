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

// printf into a std::string; every format used here fits the buffer.
template <class... Args>
std::string formatted(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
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
            text += started ? formatted("%06.2f", rest) : formatted("%.2f", rest);
        } else if (started || rest / group >= 1) {
            const double whole = std::floor(rest / group);
            text += started ? formatted("%03.0f,", whole) : formatted("%.0f,", whole);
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
