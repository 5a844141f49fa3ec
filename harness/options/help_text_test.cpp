/*
 * Checks the help output two ways. First it compares the whole text byte for byte against a
 * reference file named by the build macro PROCTOR_EXPECTED_HELP_FILE. Then it spot-checks chosen
 * rows and tests help_row's wrapping rules directly. Each help_row case carries its own name,
 * which is printed when it fails.
 */
#include "options/help_text.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace proctor {
namespace {

// Reads in binary mode so line ends reach the comparison unchanged. A path that cannot be opened
// gives an empty string, which the caller reports as a missing file.
std::string read_file(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

TEST(HelpText, MatchesTheExpectedTextByteForByte) {
    const std::string expected = read_file(PROCTOR_EXPECTED_HELP_FILE);
    // Stops here, so an absent or empty reference file is reported by name rather than as one huge
    // mismatch.
    ASSERT_FALSE(expected.empty()) << "missing " << PROCTOR_EXPECTED_HELP_FILE;
    EXPECT_EQ(help_text("./reminder_ingest"), expected);
}

TEST(HelpText, LaysOutTheDocumentedExampleRows) {
    const std::string help = help_text("prog");
    // Column 24 is where descriptions start, both on continuation lines and after a names field
    // that fills its width.
    const std::string indent(24, ' ');
    // The rows are searched for with their newlines on both sides, so each must appear as whole
    // lines. The -Z row is 23 characters plus one space and keeps its first description line
    // beside it. The --include-ignored row is 26 characters, so its description moves down. In the
    // --no-capture row, "allow" ends at 47 characters; adding " printing" would reach 56, past 54,
    // so "printing" wraps.
    for (const std::string& row : std::vector<std::string>{
             "\n    -h, --help          Display this message\n",
             "\n    -Z unstable-options Enable nightly-only flags:\n" + indent +
                 "unstable-options = Allow use of experimental features\n",
             "\n        --include-ignored \n" + indent + "Run ignored and not ignored tests\n",
             "\n        --no-capture    don't capture stdout/stderr of each task, allow\n" + indent +
                 "printing directly\n",
         }) {
        EXPECT_NE(help.find(row), std::string::npos) << "missing row:\n" << row;
    }
    EXPECT_TRUE(help.starts_with("Usage: prog [OPTIONS] [FILTERS...]\n\nOptions:\n"));
    // Nothing in the help may contain the hidden spelling. "--no-capture" does not match, since
    // its hyphen breaks the substring.
    EXPECT_EQ(help.find("nocapture"), std::string::npos) << "the older spelling stays hidden";
}

// One help_row input and its exact output; `what` names the rule under test.
struct RowCase {
    std::string_view what;
    std::string names;
    std::vector<std::string> description;
    std::string expected;
};

// Worked limits: 23 name characters plus one space reach column 24. An empty name still indents
// the first line by 24. 49 + 1 + 4 = 54 fits on one line, while 49 + 1 + 5 = 55 wraps. A
// 55-character word is never split and gets a line of its own.
TEST(HelpRow, WrapsDescriptionsGreedilyAtFiftyFourColumns) {
    const std::string indent(24, ' ');
    const std::string word54(54, 'w');
    const std::string word55(55, 'x');
    const RowCase cases[] = {
        {"short names are padded to the description column", "    -a", {"text"}, "    -a" + std::string(18, ' ') + "text"},
        {"23 characters still get one space", std::string(23, 'n'), {"text"}, std::string(23, 'n') + " text"},
        {"24 characters end the line, trailing space kept", std::string(23, 'n') + " ", {"text"},
         std::string(23, 'n') + " \n" + indent + "text"},
        {"a line may reach exactly 54 characters", "", {std::string(49, 'a') + " bbbb"},
         indent + std::string(49, 'a') + " bbbb"},
        {"one more character moves the word down", "", {std::string(49, 'a') + " bbbbb"},
         indent + std::string(49, 'a') + "\n" + indent + "bbbbb"},
        {"a word of 54 fits alone", "", {"a " + word54}, indent + "a\n" + indent + word54},
        {"a longer word stands alone", "", {"a " + word55 + " b"}, indent + "a\n" + indent + word55 + "\n" + indent + "b"},
        {"each source line starts a new output line", "", {"one", "two"}, indent + "one\n" + indent + "two"},
        {"empty source lines vanish and spaces collapse", "", {"  ", "a    b\t c  ", "", "d"},
         indent + "a b c\n" + indent + "d"},
    };
    // Every case runs even after one fails, since EXPECT does not stop the loop.
    for (const RowCase& c : cases) {
        EXPECT_EQ(help_row(c.names, c.description), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace proctor
