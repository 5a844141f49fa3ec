#include "check/quoted_text.hpp"

#include <gtest/gtest.h>

#include <utility>

namespace proctor {
namespace {

TEST(QuotedText, EscapesWhatDoesNotPrint) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain 'text'", "\"plain 'text'\""},
        {std::string_view("nul\0", 4), "\"nul\\0\""},
        {"del\x7f", "\"del\\u{7f}\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},                  // printable beyond ASCII stays as is
        {"next\xC2\x85line", "\"next\\u{85}line\""},        // a C1 control
        {"rtl\xE2\x80\xAEtxt", "\"rtl\\u{202e}txt\""},      // a bidirectional override
        {"bad\xFF", "\"bad\xEF\xBF\xBD\""},                 // invalid UTF-8 shows as U+FFFD
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(quoted_text(text), quoted) << ::testing::PrintToString(text);
}

}  // namespace
}  // namespace proctor
