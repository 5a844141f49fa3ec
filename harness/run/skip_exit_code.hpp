#pragma once

#include <optional>

#include "core/environment.hpp"

namespace proctor {

// The exit code PROCTOR_SKIP_EXIT_CODE asks for when a run's tests were all
// ignored or skipped themselves; nullopt when it is unset or empty. A value
// that is not a whole number from 1 to 255 stops the program with a failure
// naming the variable.
std::optional<int> skip_exit_code(const Environment& environment);

}  // namespace proctor
