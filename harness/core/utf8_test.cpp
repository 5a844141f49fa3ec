/*
 * Checks to_utf8_lossy and is_valid_utf8 on valid text, an embedded zero byte, and each kind of
 * invalid input: stray, truncated, overlong, surrogate and out-of-range sequences.
 */
#include <proctor_shared/utf8.hpp>

#include <gtest/gtest.h>

namespace proctor {
namespace {

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
    struct Case {
        std::string_view bytes;
        std::string_view text;
    };
    const Case cases[] = {
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"a\xFFz", "a\xEF\xBF\xBDz"},
        {"\xE2\x82", "\xEF\xBF\xBD"},                       // truncated sequence: one replacement
        {"\xE2\x82z", "\xEF\xBF\xBDz"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},           // overlong form: every byte invalid
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
        {std::string_view("nul\0byte", 8), std::string_view("nul\0byte", 8)},
    };
    for (const auto& c : cases) {
        // The bytes are printed on a mismatch, as they are often not readable text.
        EXPECT_EQ(to_utf8_lossy(c.bytes), c.text) << ::testing::PrintToString(std::string(c.bytes));
        // Input is valid exactly when the lossy copy leaves it unchanged, so one table drives both
        // functions.
        EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.text);
    }
}

}  // namespace
}  // namespace proctor
