/*
 * Checks value_text against expected text for each kind of value: booleans, integers at their
 * limits, floating point in its shortest round-trip form, characters and strings with their
 * escapes, pointers, enumerations, optionals, pairs and tuples, empty and nested ranges,
 * streamable types, and the fallback for a type with no operator<<. A second test checks where a
 * long range is cut.
 */
#include <proctor/value_text.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <list>
#include <map>
#include <numeric>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace printing {

// Has an operator<<, so value_text streams it.
struct Point {
    int x;
    int y;
};
std::ostream& operator<<(std::ostream& stream, const Point& point) {
    return stream << "Point(" << point.x << ", " << point.y << ")";
}

// Has no operator<<, so value_text falls back to naming its type.
struct Opaque {
    int hidden;
};

// Color and Size have no operator<<: each shows as its type name and underlying value, and Size's
// char underlying type still shows as the number 9, not as a character.
enum class Color { red, green, blue };
enum Size : char { small = 1, large = 9 };
// Shape has an operator<<, which value_text uses in place of the number.
enum Shape { circle, square };
std::ostream& operator<<(std::ostream& stream, Shape shape) {
    return stream << (shape == circle ? "circle" : "square");
}

}  // namespace printing

namespace proctor {
namespace {

// One value's text and the text expected of it, so one loop checks them all.
struct Case {
    std::string text;
    std::string expected;
};

TEST(ValueText, ShowsEachKindOfValue) {
    const char* const null_text = nullptr;
    const char* const some_text = "tab\there";
    // No terminating zero: the array is shown by its full extent of three bytes, giving "abc".
    char unterminated[3] = {'a', 'b', 'c'};
    int number = 0;
    int* const null_number = nullptr;
    // The expected address is built the way std::hex streams it, lowercase and unpadded after 0x,
    // since the address differs from run to run.
    std::ostringstream address;
    address << "0x" << std::hex << reinterpret_cast<std::uintptr_t>(&number);
    const Case cases[] = {
        {value_text(true), "true"},
        {value_text(false), "false"},
        {value_text(42), "42"},
        {value_text(-7L), "-7"},
        {value_text(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {value_text(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {value_text(std::uint8_t{200}), "200"},
        {value_text(std::int8_t{-3}), "-3"},
        // Floating point: the shortest text that reads back as the same value.
        {value_text(0.1), "0.1"},
        {value_text(0.1 + 0.2), "0.30000000000000004"},
        {value_text(0.1f), "0.1"},
        {value_text(1.0), "1"},
        {value_text(1e20), "1e+20"},
        {value_text(-0.0), "-0"},
        {value_text(std::numeric_limits<double>::infinity()), "inf"},
        {value_text(-std::numeric_limits<float>::infinity()), "-inf"},
        {value_text(std::numeric_limits<double>::quiet_NaN()), "nan"},
        {value_text(std::nextafter(1.0, 2.0)), "1.0000000000000002"},
        {value_text(1.0L / 3), "0.33333333333333333334"},
        // Characters and text.
        {value_text('a'), "'a'"},
        {value_text('\n'), "'\\n'"},
        {value_text('\''), "'\\''"},
        {value_text('"'), "'\"'"},
        {value_text('\\'), "'\\\\'"},
        {value_text('\x1b'), "'\\u{1b}'"},
        {value_text('\xff'), "'\\x{ff}'"},
        {value_text(u8'z'), "'z'"},
        {value_text(U'\u00e9'), "U+00E9"},
        {value_text(L'A'), "U+0041"},
        {value_text(std::string("say \"hi\"\n")), "\"say \\\"hi\\\"\\n\""},
        {value_text(std::string_view("a\0b", 3)), "\"a\\0b\""},
        {value_text("literal"), "\"literal\""},
        {value_text(some_text), "\"tab\\there\""},
        {value_text(null_text), "nullptr"},
        {value_text(unterminated), "\"abc\""},
        {value_text(std::u8string(u8"caf\u00e9")), "\"caf\xC3\xA9\""},
        {value_text(u8"x"), "\"x\""},
        // Pointers.
        {value_text(nullptr), "nullptr"},
        {value_text(null_number), "nullptr"},
        {value_text(&number), address.str()},
        // Enumerations: their own operator<< when they have one.
        {value_text(printing::Color::blue), "printing::Color(2)"},
        {value_text(printing::large), "printing::Size(9)"},
        {value_text(printing::square), "square"},
        // Wrappers and aggregates.
        {value_text(std::optional<int>()), "nullopt"},
        {value_text(std::optional<std::string>("x")), "optional(\"x\")"},
        {value_text(std::nullopt), "nullopt"},
        {value_text(std::pair(1, "one")), "(1, \"one\")"},
        {value_text(std::tuple<>()), "()"},
        {value_text(std::tuple('a', 2.5, false)), "('a', 2.5, false)"},
        // Ranges.
        {value_text(std::vector<int>{1, 2, 3}), "{1, 2, 3}"},
        {value_text(std::vector<int>()), "{}"},
        {value_text(std::array<double, 2>{0.5, -1}), "{0.5, -1}"},
        {value_text(std::list<std::string>{"a", "b"}), "{\"a\", \"b\"}"},
        {value_text(std::map<std::string, int>{{"one", 1}, {"two", 2}}), "{(\"one\", 1), (\"two\", 2)}"},
        {value_text(std::vector<std::vector<int>>{{1}, {}}), "{{1}, {}}"},
        {value_text(std::vector<bool>{true, false}), "{true, false}"},
        // Streamed, and the fallback.
        {value_text(printing::Point{1, -2}), "Point(1, -2)"},
        {value_text(std::filesystem::path("a/b")), "\"a/b\""},
        {value_text(printing::Opaque{3}), "<value of type printing::Opaque>"},
    };
    // EXPECT_EQ rather than ASSERT_EQ, so every mismatching case is reported, not only the first.
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);

    // A built-in array is a range too, shown element by element.
    const int array[] = {4, 5};
    EXPECT_EQ(value_text(array), "{4, 5}");
}

TEST(ValueText, LongRangesEndWithAnEllipsis) {
    // 250 elements: the first 100, 0 to 99, are shown, then the count of the 150 left.
    std::vector<int> numbers(250);
    std::iota(numbers.begin(), numbers.end(), 0);
    const std::string text = value_text(numbers);
    EXPECT_EQ(text.substr(0, 10), "{0, 1, 2, ");
    // The last 23 characters are exactly the end of element 98, element 99 and the ellipsis with
    // the remaining count.
    EXPECT_EQ(text.substr(text.size() - 23), ", 98, 99, ... 150 more}");

    // A range of exactly 100 elements is shown whole: the cut only starts beyond 100.
    std::list<int> exactly_shown(100, 7);
    EXPECT_EQ(value_text(exactly_shown).find("..."), std::string::npos);
}

}  // namespace
}  // namespace proctor
