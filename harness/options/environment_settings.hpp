#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <proctor_shared/result.hpp>

#include "core/environment.hpp"
#include "core/run_options.hpp"
#include "options/parse_result.hpp"

namespace proctor {

// An on/off variable: unset (or not valid text) gives nothing; "0" is off and
// any other text, the empty one included, is on.
std::optional<bool> read_switch_variable(const Environment& environment, std::string_view name);

// The shuffle-seed variable: unset gives nothing; a value that is not a
// decimal unsigned 64-bit number stops the program.
Result<std::optional<std::uint64_t>, EnvironmentStop> read_seed_variable(const Environment& environment,
                                                                        std::string_view name);

// A time-limit variable "WARN,CRITICAL" in milliseconds; unset gives `fallback`.
Result<DurationThresholds, EnvironmentStop> read_thresholds_variable(const Environment& environment,
                                                                     std::string_view name,
                                                                     DurationThresholds fallback);

}  // namespace proctor
