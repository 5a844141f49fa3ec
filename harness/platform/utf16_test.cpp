/*
 * Checks that the conversions round-trip valid text, including an embedded NUL and a surrogate
 * pair, that unpaired surrogates come out as invalid UTF-8 which converts back unchanged, and that
 * invalid UTF-8 turns into U+FFFD.
 */
#include <proctor_shared/utf16.hpp>

#include <gtest/gtest.h>

#include <proctor_shared/utf8.hpp>

namespace proctor::platform {
namespace {

TEST(Utf16, RoundTripsValidTextAndMarksUnpairedSurrogatesAsInvalid) {
    struct Case {
        std::u16string_view utf16;
        std::string_view utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"plain ascii", "plain ascii"},
        {u"caf\u00E9 \u20AC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},  // surrogate pair
        {std::u16string_view(u"nul\0x", 5), std::string_view("nul\0x", 5)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from_utf16(c.utf16), c.utf8);
        EXPECT_EQ(to_utf16(c.utf8), c.utf16);
    }

    const char16_t lone_high[] = {u'a', 0xD83D, u'b'};
    const char16_t lone_low[] = {0xDE00, u'z'};
    const char16_t reversed_pair[] = {0xDE00, 0xD83D};
    const char16_t high_at_end[] = {u'a', 0xD83D};
    for (std::u16string_view invalid : {std::u16string_view(lone_high, 3), std::u16string_view(lone_low, 2),
                                        std::u16string_view(reversed_pair, 2), std::u16string_view(high_at_end, 2)}) {
        EXPECT_FALSE(is_valid_utf8(from_utf16(invalid))) << ::testing::PrintToString(from_utf16(invalid));
        EXPECT_EQ(to_utf16(from_utf16(invalid)), invalid);  // passes through a child's environment unchanged
    }
    // The lone 0xD83D is written as its three generalized UTF-8 bytes, ED A0 BD.
    EXPECT_EQ(from_utf16(std::u16string_view(lone_high, 3)), "a\xED\xA0\xBD" "b");
}

TEST(Utf16, InvalidUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(to_utf16("a\xFFz"), u"a\uFFFDz");
    EXPECT_EQ(to_utf16("\xE2\x82"), u"\uFFFD");
    // Two bytes of a surrogate's form are short of the three that encode needs, so lossy decoding
    // replaces each one.
    EXPECT_EQ(to_utf16("\xED\xA0"), u"\uFFFD\uFFFD");  // a cut-off surrogate is not one
}

}  // namespace
}  // namespace proctor::platform
