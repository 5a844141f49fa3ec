/*
 * Tests CapabilityTerminal with small hand-built descriptions and a recording stream, checking
 * both the answer returned and the exact bytes written. The foreground cases cover the colour
 * count and the folding of bright colours. The reset cases cover the order sgr0, sgr, op. The last
 * test checks how expansion errors and write errors come back.
 */
#include "term/capability_terminal.hpp"

#include <gtest/gtest.h>

#include "testing/recording_output_stream.hpp"

namespace proctor {
namespace {

TerminalDescription eight_colors() {
    TerminalDescription description;
    description.numbers = {{"colors", 8}};
    description.strings = {{"setaf", "\x1b[3%p1%dm"}, {"setab", "\x1b[4%p1%dm"}, {"sgr0", "\x1b[0m"}};
    return description;
}

TerminalDescription sixteen_colors() {
    TerminalDescription description = eight_colors();
    description.numbers["colors"] = 16;
    // Parameters below 8 give 3 followed by the number; the rest give 9 followed by the number
    // minus 8. So 10 expands to ESC[92m and cyan (6) to ESC[36m.
    description.strings["setaf"] = "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
    return description;
}

// Takes the description by value so calls can nest, each removing one more string.
TerminalDescription without(TerminalDescription description, const char* string) {
    description.strings.erase(string);
    return description;
}

TEST(CapabilityTerminal, SetsForegroundsWithinTheColourCount) {
    TerminalDescription no_colors_number = eight_colors();
    no_colors_number.numbers.clear();
    const struct {
        const char* what;
        TerminalDescription description;
        Color color;
        bool done;
        std::string written;
    } cases[] = {
        {"8 colours, green", eight_colors(), colors::green, true, "\x1b[32m"},
        {"8 colours, bright green folds to green", eight_colors(), 10, true, "\x1b[32m"},
        {"8 colours, bright black folds to black", eight_colors(), 8, true, "\x1b[30m"},
        {"8 colours, 16 is beyond the bright range", eight_colors(), 16, false, ""},
        {"16 colours, bright green stays bright", sixteen_colors(), 10, true, "\x1b[92m"},
        {"16 colours, cyan", sixteen_colors(), colors::cyan, true, "\x1b[36m"},
        {"no setab: no colours", without(eight_colors(), "setab"), colors::red, false, ""},
        {"no setaf: no colours", without(eight_colors(), "setaf"), colors::red, false, ""},
        {"no colors number: no colours", no_colors_number, colors::red, false, ""},
    };
    for (const auto& c : cases) {
        testing::RecordingOutputStream output;
        CapabilityTerminal terminal(output, c.description);
        const IoResult<bool> result = terminal.set_foreground(c.color);
        // An answer of false is still ok(). A missing capability, or a colour past the count,
        // writes nothing and is not an error.
        ASSERT_TRUE(result.ok()) << c.what;
        EXPECT_EQ(result.value(), c.done) << c.what;
        EXPECT_EQ(output.text(), c.written) << c.what;
    }
}

TEST(CapabilityTerminal, ResetsWithTheFirstOfSgr0SgrAndOp) {
    TerminalDescription all = without(eight_colors(), "setaf");  // resets work without colours too
    // With no parameters, both %p1 and %p2 push 0, so both %t tests skip and sgr expands to its
    // bare reset ESC[0m.
    all.strings["sgr"] = "\x1b[0%?%p1%t;7%;%?%p2%t;4%;m";
    all.strings["op"] = "\x1b[39;49m";
    const struct {
        const char* what;
        TerminalDescription description;
        bool done;
        std::string written;
    } cases[] = {
        {"sgr0 first", all, true, "\x1b[0m"},
        {"then sgr, expanded without parameters", without(all, "sgr0"), true, "\x1b[0m"},
        {"then op", without(without(all, "sgr0"), "sgr"), true, "\x1b[39;49m"},
        {"none of them", without(without(without(all, "sgr0"), "sgr"), "op"), false, ""},
    };
    for (const auto& c : cases) {
        testing::RecordingOutputStream output;
        CapabilityTerminal terminal(output, c.description);
        const IoResult<bool> result = terminal.reset_colors();
        ASSERT_TRUE(result.ok()) << c.what;
        EXPECT_EQ(result.value(), c.done) << c.what;
        EXPECT_EQ(output.text(), c.written) << c.what;
    }
}

TEST(CapabilityTerminal, ReportsExpansionAndWriteFailuresAsOutputErrors) {
    TerminalDescription broken = eight_colors();
    // %Z is not a known operation, and an sgr0 of %d pops from an empty stack. Both fail before
    // anything is written.
    broken.strings["setaf"] = "\x1b[3%p1%Zm";
    broken.strings["sgr0"] = "%d";
    testing::RecordingOutputStream output;
    CapabilityTerminal terminal(output, broken);
    const IoResult<bool> set = terminal.set_foreground(colors::red);
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error().kind, IoError::Kind::invalid_data);
    // The message is the expander's own text, with the offending byte appended.
    EXPECT_EQ(set.error().description, "unrecognized format option Z");
    const IoResult<bool> reset = terminal.reset_colors();
    ASSERT_FALSE(reset.ok());
    EXPECT_EQ(reset.error().kind, IoError::Kind::invalid_data);
    EXPECT_EQ(reset.error().description, "stack is empty");
    EXPECT_EQ(output.text(), "");

    // A stream made to fail its writes: its error comes back unchanged, with kind os rather than
    // invalid_data.
    testing::RecordingOutputStream failing(0, IoError::from_os(5));
    CapabilityTerminal failing_terminal(failing, eight_colors());
    const IoResult<bool> failed = failing_terminal.set_foreground(colors::red);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, IoError::Kind::os);
    // write passes the stream's error straight through, as a non-empty IoStatus.
    EXPECT_TRUE(failing_terminal.write("text").has_value());
}

}  // namespace
}  // namespace proctor
