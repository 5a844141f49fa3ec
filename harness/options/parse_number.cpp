/*
 * Converts decimal text to a 64-bit unsigned value, checking characters left to right and stopping
 * at the first problem, and maps each error kind to the message text callers quote.
 */
#include "options/parse_number.hpp"

#include <limits>

namespace proctor {

Result<std::uint64_t, NumberError> parse_unsigned(std::string_view text) {
    if (text.empty()) return NumberError::empty;
    std::string_view digits = text;
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        // A lone "+" has no digits, so it is reported as a bad digit rather than as empty input.
        if (digits.empty()) return NumberError::invalid_digit;
    }
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char character : digits) {
        if (character < '0' || character > '9') return NumberError::invalid_digit;
        const auto digit = static_cast<std::uint64_t>(character - '0');
        // Checks before multiplying, since value*10+digit fits only when value <= (max-digit)/10:
        // at value 1844674407370955161, digit 5 passes and digit 6 gives too_large.
        if (value > (max - digit) / 10) return NumberError::too_large;
        value = value * 10 + digit;
    }
    return value;
}

std::string_view describe(NumberError error) {
    switch (error) {
    case NumberError::empty: return "cannot parse integer from empty string";
    case NumberError::invalid_digit: return "invalid digit found in string";
    case NumberError::too_large: return "number too large to fit in target type";
    }
    return "invalid number";
}

}  // namespace proctor
