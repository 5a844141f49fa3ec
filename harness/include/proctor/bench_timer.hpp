#pragma once

#include <proctor/required_standard.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <type_traits>

namespace proctor {

// What a measurement found: the harness's own type, which a benchmark body
// never needs to see.
struct BenchSummary;

// Keeps the compiler from optimising away a value or the work that made it.
template <class T>
inline void keep_value(const T& value) {
    asm volatile("" : : "g"(&value) : "memory");
}

// Handed to a benchmark body, which calls iter() with the routine to measure
// and may set `bytes` to what one iteration processes (for a throughput).
//
// Measuring (benchmark mode): the routine runs in samples of n iterations,
// with n chosen so that one sample takes about a millisecond; samples run
// unrecorded for a tenth of a second to warm caches and clocks up, then 50
// samples are recorded (fewer when they take more than three seconds, but at
// least 5). Each sample gives nanoseconds per iteration; the samples are
// winsorized at the 5th and 95th percentiles (outliers are pulled in to those
// values) before the sum, median, minimum and maximum are taken.
// In test mode the routine runs once and nothing is measured.
class BenchTimer {
public:
    enum class Mode { once, measure };

    // The harness makes the timer a body is handed. In measure mode what iter()
    // measures is written to `*record`; in once mode, or with no record,
    // nothing is written.
    explicit BenchTimer(Mode mode, BenchSummary* record = nullptr) : mode_(mode), record_(record) {}

    std::uint64_t bytes = 0;

    template <class Routine>
    void iter(Routine&& routine) {
        if (mode_ == Mode::once) {
            run_once(routine);
            return;
        }
        measure([&](std::uint64_t iterations) {
            const auto start = std::chrono::steady_clock::now();
            for (std::uint64_t i = 0; i < iterations; ++i) run_once(routine);
            return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
        });
    }

private:
    template <class Routine>
    static void run_once(Routine& routine) {
        if constexpr (std::is_void_v<std::invoke_result_t<Routine&>>) {
            routine();
        } else {
            keep_value(routine());
        }
    }

    void measure(const std::function<std::chrono::nanoseconds(std::uint64_t)>& run_iterations);

    Mode mode_;
    BenchSummary* record_;
};

}  // namespace proctor
