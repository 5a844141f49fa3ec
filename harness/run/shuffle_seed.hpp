#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "core/run_options.hpp"

namespace proctor {

// The seed of a run: the given seed, else (when shuffle is on) the system time
// in nanoseconds modulo 2^64, else none. `system_time` is the time since 1970,
// absent when the clock reads earlier; needing it then stops the program.
std::optional<std::uint64_t> choose_shuffle_seed(const RunOptions& options,
                                                 std::optional<std::chrono::nanoseconds> system_time);

}  // namespace proctor
