#pragma once

#include <chrono>
#include <optional>

#include "core/environment.hpp"

namespace proctor {

// The longest hang limit taken: about eleven and a half days, far from what
// any clock arithmetic could overflow.
inline constexpr std::chrono::seconds longest_hang_limit{1'000'000};

// The hang limit PROCTOR_HANG_TIMEOUT asks for; nullopt when it is unset or
// empty. A value that is not a whole number of seconds from 1 to
// longest_hang_limit stops the program with a failure naming the variable.
std::optional<std::chrono::seconds> hang_limit(const Environment& environment);

}  // namespace proctor
