#include "report/real_number.hpp"

#include <array>
#include <charconv>

namespace proctor {

std::string shortest_real(double value) {
    std::string text;
    StringSink sink(text);
    put_shortest_real(sink, value);
    return text;
}

void put_shortest_real(ByteSink& out, double value) {
    // The shortest form has at most 17 significant digits, so the longest
    // fixed text is a sign and 309 integer digits, or "0." with 307 zeros
    // before the digits of the smallest normal numbers.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    out.put(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

double duration_seconds(std::chrono::nanoseconds duration) {
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
    return static_cast<double>(whole.count()) + static_cast<double>((duration - whole).count()) / 1e9;
}

}  // namespace proctor
