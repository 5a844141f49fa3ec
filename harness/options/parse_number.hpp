#pragma once

#include <cstdint>
#include <string_view>

#include <proctor_shared/result.hpp>

namespace proctor {

enum class NumberError : std::uint8_t { empty, invalid_digit, too_large };

// Reads a decimal unsigned 64-bit number with an optional leading "+".
// Leading zeros are fine; nothing is trimmed. The first problem met, reading
// from the left, is the one reported.
Result<std::uint64_t, NumberError> parse_unsigned(std::string_view text);

// The reason as error messages quote it, e.g. "invalid digit found in string".
std::string_view describe(NumberError error);

}  // namespace proctor
