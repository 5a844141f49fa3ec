/*
 * A table-driven test of parse_unsigned. Each case pairs an input with the exact value or error
 * expected. The cases cover the plus sign, leading zeros, the 64-bit maximum and one past it,
 * signs and other non-digits, and which error wins when both kinds occur in one string.
 */
#include "options/parse_number.hpp"

#include <gtest/gtest.h>

namespace proctor {
namespace {

struct NumberCase {
    std::string_view text;
    Result<std::uint64_t, NumberError> expected;
};

TEST(ParseUnsigned, ReadsDecimalNumbersAndNamesTheFirstProblem) {
    // The last two cases differ only in where the stray "x" sits: before the overflow point it
    // gives invalid_digit, after twenty-one digits it gives too_large.
    const NumberCase cases[] = {
        {"0", std::uint64_t{0}},
        {"42", std::uint64_t{42}},
        {"+4", std::uint64_t{4}},
        {"0007", std::uint64_t{7}},
        {"18446744073709551615", std::uint64_t{18446744073709551615u}},
        {"000000000000000000000018446744073709551615", std::uint64_t{18446744073709551615u}},
        {"", NumberError::empty},
        {"+", NumberError::invalid_digit},
        {"-", NumberError::invalid_digit},
        {"-1", NumberError::invalid_digit},
        {"-0", NumberError::invalid_digit},
        {"++1", NumberError::invalid_digit},
        {" 1", NumberError::invalid_digit},
        {"1 ", NumberError::invalid_digit},
        {"0x10", NumberError::invalid_digit},
        {"1e3", NumberError::invalid_digit},
        {"\xef\xbc\x91", NumberError::invalid_digit},  // a full-width digit one
        {"18446744073709551616", NumberError::too_large},
        {"99999999999999999999", NumberError::too_large},
        {"+184467440737095516150", NumberError::too_large},
        // Read from the left: whichever problem comes first is the one reported.
        {"1x8446744073709551616", NumberError::invalid_digit},
        {"184467440737095516160x", NumberError::too_large},
    };
    for (const NumberCase& c : cases) {
        // The streamed text names the failing input, because one test body runs every case.
        EXPECT_EQ(parse_unsigned(c.text), c.expected) << "text: \"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace proctor
