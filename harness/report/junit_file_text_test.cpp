/*
 * Checks how failure messages are cut at their line and byte limits, the timestamp's text and
 * fixed size across several dates, and that the padded opening always takes exactly the measured
 * room and ends with ">\n".
 */
#include "report/junit_file_text.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace proctor {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(JunitFileText, FailureMessageIsTheTextUpToItsLimits) {
    // Nine line feeds make exactly ten lines, the most a message keeps.
    const std::string ten_lines = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
    // 999 single-byte characters, then a two-byte character that would straddle byte 1000.
    const std::string long_line = std::string(message_byte_limit - 1, 'x') + "\xC3\xA9" + "after";
    struct Case {
        std::string text;
        std::string head;
        bool cut;
    };
    // Each case gives the text, the head expected and whether it is cut; exactly 1000 bytes still
    // fit, so that case is not cut.
    const std::vector<Case> cases = {
        {"one line", "one line", false},
        {"trailing space and line feeds \n\n", "trailing space and line feeds", false},
        {ten_lines, ten_lines, false},
        {ten_lines + "\n11", ten_lines, true},
        {ten_lines + "  \n11", ten_lines, true},
        {std::string(message_byte_limit, 'x'), std::string(message_byte_limit, 'x'), false},
        // Never inside a character: the two bytes of U+00E9 would pass the limit.
        {long_line, std::string(message_byte_limit - 1, 'x'), true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        const FailureMessage message = failure_message_of(c.text);
        EXPECT_EQ(message.head, c.head) << c.text;
        EXPECT_EQ(message.cut, c.cut) << c.text;
    }
}

TEST(JunitFileText, TimestampIsTheStartInUtcToTheSecond) {
    // The cases cover the epoch, a leap day just before midnight with its fraction dropped, the
    // day after a century's leap day, and the last second of 2099.
    const std::vector<std::pair<nanoseconds, std::string>> cases = {
        {nanoseconds(0), "1970-01-01T00:00:00Z"},
        {std::chrono::seconds(1709251198) + milliseconds(999), "2024-02-29T23:59:58Z"},
        {std::chrono::seconds(951868800), "2000-03-01T00:00:00Z"},
        {std::chrono::seconds(4102444799), "2099-12-31T23:59:59Z"},
    };
    for (const auto& [since_epoch, expected] : cases) {
        std::string text;
        StringSink sink(text);
        put_junit_timestamp(sink, since_epoch);
        EXPECT_EQ(text, expected);
        EXPECT_EQ(text.size(), junit_timestamp_size);
    }
}

// The opening keeps its size whatever the counts, so that it can be written
// over the one before; and it says what the suite holds.
TEST(JunitFileText, OpeningKeepsItsSizeWhateverTheCounts) {
    const std::string timestamp = "2024-02-29T23:59:58Z";
    const std::size_t room = junit_opening_room(timestamp);
    // Empty counts, ordinary ones and the largest ones must all pad to the same room.
    for (const JunitSuiteCounts& counts :
         {JunitSuiteCounts{}, JunitSuiteCounts{12, 3, 1, 2, milliseconds(1234)},
          JunitSuiteCounts{UINT64_MAX, UINT64_MAX, UINT64_MAX, UINT64_MAX, nanoseconds::max()}}) {
        std::string text;
        StringSink sink(text);
        put_junit_opening(sink, counts, timestamp, room);
        EXPECT_EQ(text.size(), room) << text;
        EXPECT_TRUE(text.ends_with(">\n")) << text;
    }
    EXPECT_LE(room, 512u);  // the room JunitFile keeps for rewriting it
}

}  // namespace
}  // namespace proctor
