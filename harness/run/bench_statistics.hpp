#pragma once

#include <cstdint>
#include <vector>

#include <proctor_shared/bench_summary.hpp>

namespace proctor {

// The summary of samples in nanoseconds per iteration (winsorized at the 5th and 95th percentiles),
// with the throughput for `bytes` per iteration.
BenchSummary summarize_samples(std::vector<double> samples, std::uint64_t bytes);

}  // namespace proctor
