/*
 * Checks windows_command_line against the C runtime's argument quoting. Each case passes one
 * argument after a fixed program and gives the exact text written; a second test covers inputs
 * that are refused.
 */
#include "intake/windows_command_line.hpp"

#include <gtest/gtest.h>

namespace intake {
namespace {

TEST(WindowsCommandLine, QuotesAndEscapesAsTheCRuntimeParses) {
    struct Case {
        std::string argument;
        std::string written;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"C:/Program Files/Git/wfx-plan-phase 19", "\"C:/Program Files/Git/wfx-plan-phase 19\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"\"", "\\\""},
        {"a\\b\\c", "a\\b\\c"},                         // backslashes alone stay as they are
        {"a\\\"b", "a\\\\\\\"b"},                       // a backslash before a quote is doubled
        {"ends in\\", "\"ends in\\\\\""},               // trailing backslash before the closing quote
        {"ends in\\\\", "\"ends in\\\\\\\\\""},
        {"C:\\dir with space\\", "\"C:\\dir with space\\\\\""},
        {"no_space_trailing\\", "no_space_trailing\\"},  // unquoted: nothing follows to escape
    };
    for (const auto& c : cases) {
        // The program is always quoted, and each argument follows after one space.
        EXPECT_EQ(windows_command_line("C:\\bin\\tool.exe", {c.argument}), "\"C:\\bin\\tool.exe\" " + c.written)
            << c.argument;
    }
}

TEST(WindowsCommandLine, RefusesWhatCannotBePassed) {
    EXPECT_EQ(windows_command_line("odd\"name.exe", {}), std::nullopt);
    // The explicit length 8 keeps the embedded NUL, where a plain literal would end at it.
    EXPECT_EQ(windows_command_line("tool.exe", {std::string("nul\0byte", 8)}), std::nullopt);
    // With no arguments, the line is just the quoted program.
    EXPECT_EQ(windows_command_line("tool.exe", {}), "\"tool.exe\"");
}

}  // namespace
}  // namespace intake
