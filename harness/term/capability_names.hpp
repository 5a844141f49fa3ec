#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace proctor {

// The standard capabilities of a terminal description by their short names,
// in the order in which a compiled description stores them.
inline constexpr std::size_t boolean_capability_count = 44;
inline constexpr std::size_t number_capability_count = 39;
inline constexpr std::size_t string_capability_count = 414;

extern const std::array<std::string_view, boolean_capability_count> boolean_capability_names;
extern const std::array<std::string_view, number_capability_count> number_capability_names;
extern const std::array<std::string_view, string_capability_count> string_capability_names;

}  // namespace proctor
