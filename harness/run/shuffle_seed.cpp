/*
 * Picks the seed that orders a run's tests. A given seed wins, a run without shuffling gets none,
 * and otherwise the clock reading becomes the seed.
 */
#include "run/shuffle_seed.hpp"

#include "run/failure_report.hpp"

namespace proctor {

std::optional<std::uint64_t> choose_shuffle_seed(const RunOptions& options,
                                                 std::optional<std::chrono::nanoseconds> system_time) {
    // A given seed is used even when shuffle is off.
    if (options.shuffle_seed) return options.shuffle_seed;
    if (!options.shuffle) return std::nullopt;
    if (!system_time) fail("Failed to get system time: the clock reads earlier than 1970-01-01 00:00:00 UTC");
    // Unsigned conversion keeps the count modulo 2^64.
    return static_cast<std::uint64_t>(system_time->count());
}

}  // namespace proctor
