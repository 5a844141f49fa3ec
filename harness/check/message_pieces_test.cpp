#include <proctor/message_pieces.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proctor::detail {
namespace {

// Texts join as they are; every other value shows as value_text shows it.
TEST(MessagePieces, TextsAsTheyAreOtherValuesAsValueTextShowsThem) {
    const char* pointer = "pointer";
    const char* null_text = nullptr;
    const char array[8] = {'a', 'r', 'r', 'a', 'y'};  // ends at its first NUL
    const char full[3] = {'f', 'u', 'l'};               // full arrays hold no NUL
    const char8_t* u8_pointer = u8"ü8";
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {message_text(), ""},
        {message_text("row ", 3, ": ", std::string("abc")), "row 3: abc"},
        {message_text(std::string_view("view"), pointer, array, full), "viewpointerarrayful"},
        {message_text(u8"ü", std::u8string(u8"-"), std::u8string_view(u8"v"), u8_pointer), "ü-vü8"},
        {message_text("quotes \"kept\"\n"), "quotes \"kept\"\n"},
        {message_text(null_text, " ", nullptr), "nullptr nullptr"},
        // A single character is a value, not text.
        {message_text('c', ' ', true, " ", 2.5), "'c'' 'true 2.5"},
        {message_text(std::vector<std::string>{"a"}, " ", std::optional<int>(4)), "{\"a\"} optional(4)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

}  // namespace
}  // namespace proctor::detail
