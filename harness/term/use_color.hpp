#pragma once

#include "core/environment.hpp"
#include "core/run_options.hpp"

namespace proctor {

// Whether coloured pieces of the console report are coloured: always, never,
// or (auto) when output is not captured off, standard output is a terminal
// and NO_COLOR is not set to a non-empty value.
bool use_color(const RunOptions& options, bool stdout_is_terminal, const Environment& environment);

}  // namespace proctor
