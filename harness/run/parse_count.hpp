#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace proctor {

// A whole number written in decimal digits with an optional leading "+";
// nothing for any other text or a value beyond 64 bits.
std::optional<std::uint64_t> parse_count(std::string_view text);

}  // namespace proctor
