#pragma once

#include <chrono>
#include <string>

#include <proctor_shared/bench_summary.hpp>

namespace proctor {

// Texts shared by the console writers, the log file and the structured formats.

// A test's duration in seconds with three decimals: "0.412s".
std::string test_duration_text(std::chrono::nanoseconds duration);

// A run's elapsed time in seconds with two decimals: "1.50s".
std::string run_duration_text(std::chrono::nanoseconds elapsed);

// A non-negative number with "," between groups of three digits and two
// decimals: 1234567.891 gives "1,234,567.89".
std::string thousands_text(double value);

// "<median, right-aligned to 14> ns/iter (+/- <spread>)", then " = <n> MB/s"
// when the benchmark declared a throughput.
std::string bench_summary_text(const BenchSummary& summary);

}  // namespace proctor
