#include "report/real_number.hpp"

#include <array>
#include <charconv>

namespace proctor {

std::string shortest_real(double value) {
    // The shortest form has at most 17 significant digits, so the longest
    // fixed text is a sign and 309 integer digits, or "0." with 307 zeros
    // before the digits of the smallest normal numbers.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

double duration_seconds(std::chrono::nanoseconds duration) {
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
    return static_cast<double>(whole.count()) + static_cast<double>((duration - whole).count()) / 1e9;
}

}  // namespace proctor
