/*
 * Parses a decimal count with from_chars after dropping one leading plus sign.
 */
#include "run/parse_count.hpp"

#include <charconv>

namespace proctor {

std::optional<std::uint64_t> parse_count(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects overflow and trailing text, so "12x", "-1" and "++1" give nothing.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace proctor
