#pragma once

#include <proctor/required_standard.hpp>

#include <cstdint>

namespace proctor {

// Statistics of one measured benchmark, in nanoseconds per iteration.
struct BenchSummary {
    double sum = 0;
    double median = 0;
    double min = 0;
    double max = 0;
    std::uint64_t megabytes_per_second = 0;  // 0 when the benchmark declares no byte count

    double spread() const { return max - min; }

    friend bool operator==(const BenchSummary&, const BenchSummary&) = default;
};

}  // namespace proctor
