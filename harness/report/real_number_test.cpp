/*
 * Checks that shortest_real writes doubles in plain fixed notation, with the fewest digits that
 * read back exactly. The largest, the smallest normal and the smallest subnormal doubles are among
 * the cases. It also checks that duration_seconds adds the nanosecond remainder to the whole
 * seconds.
 */
#include "report/real_number.hpp"

#include <gtest/gtest.h>

#include <charconv>

namespace proctor {
namespace {

TEST(ShortestReal, WritesThePlainShortestForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},           {2.0, "2"},         {1.5, "1.5"},         {0.0015, "0.0015"},
        {0.000123, "0.000123"}, {0.1, "0.1"},     {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},  {123456.789, "123456.789"},
    };
    for (const auto& c : cases) EXPECT_EQ(shortest_real(c.value), c.text) << c.value;
}

TEST(ShortestReal, ReadsBackAsTheSameDoubleAtTheExtremes) {
    for (const double value : {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(), 0.1 + 0.2, 1.0 / 3.0}) {
        const std::string text = shortest_real(value);
        // Even the extremes must come out without an exponent.
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        double read_back = 0;
        // Parsing with from_chars and comparing for exact equality proves the digits round-trip.
        std::from_chars(text.data(), text.data() + text.size(), read_back);
        EXPECT_EQ(read_back, value) << text;
    }
}

TEST(DurationSeconds, AddsTheNanosecondsToTheWholeSeconds) {
    using std::chrono::nanoseconds;
    EXPECT_EQ(duration_seconds(nanoseconds(1'500'000'000)), 1.5);
    EXPECT_EQ(duration_seconds(nanoseconds(2'000'000'000)), 2.0);
    EXPECT_EQ(duration_seconds(nanoseconds(123'000)), 0.000123);
    EXPECT_EQ(duration_seconds(nanoseconds(0)), 0.0);
    // 3'000'000'001 ns splits into 3 whole seconds and a 1 ns remainder, which adds 1e-9.
    EXPECT_EQ(duration_seconds(nanoseconds(3'000'000'001)), 3.0 + 1e-9);
}

}  // namespace
}  // namespace proctor
