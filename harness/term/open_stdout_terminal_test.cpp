/*
 * Checks which terminal open_stdout_terminal picks by writing a green word through it and
 * comparing the recorded bytes. The TERM description must match tput's output, and each broken or
 * missing description must fall back to the built-in escapes under mintty, or to the bare word
 * otherwise.
 */
#include "term/open_stdout_terminal.hpp"

#include <gtest/gtest.h>

#include <proctor/testing/file_contents.hpp>
#include <proctor/testing/temporary_directory.hpp>
#include <proctor/testing/terminal_tools.hpp>

#include "testing/map_environment.hpp"
#include "testing/recording_output_stream.hpp"

namespace proctor {
namespace {

using testing::command_output;

// Writes a red word through a terminal opened for the environment.
std::string colored_word(const testing::MapEnvironment& environment) {
    testing::RecordingOutputStream output;
    const auto terminal = open_stdout_terminal(environment, output);
    // set_foreground and reset_colors must succeed, and write and flush must give a false value,
    // so every step has to work for the returned text to count.
    EXPECT_TRUE(terminal->set_foreground(colors::green).ok());
    EXPECT_FALSE(terminal->write("word"));
    EXPECT_TRUE(terminal->reset_colors().ok());
    EXPECT_FALSE(terminal->flush());
    return output.text();
}

TEST(OpenStdoutTerminal, UsesTheDescriptionThatTermNames) {
    if (!testing::terminfo_tools_available()) GTEST_SKIP() << "tic and tput are not installed";
    const auto setaf = command_output("tput -T xterm-256color setaf 2");
    const auto sgr0 = command_output("tput -T xterm-256color sgr0");
    ASSERT_TRUE(setaf && sgr0);
    EXPECT_EQ(colored_word(testing::MapEnvironment{{"TERM", "xterm-256color"}}), *setaf + "word" + *sgr0);
}

TEST(OpenStdoutTerminal, FallsBackToTheBuiltInDescriptionThenToPlainOutput) {
    testing::TemporaryDirectory directory;
    // b/broken is where the lookup expects a description named broken, so it is found and then
    // fails to parse.
    testing::write_file(directory.path() / "b" / "broken", "not a terminal description");
    const std::string terminfo = directory.text();
    const std::string builtin = "\x1b[32mword\x1b[0m";
    const struct {
        const char* what;
        testing::MapEnvironment environment;
        std::string expected;
    } cases[] = {
        {"unknown TERM under mintty", {{"TERM", "no-such-terminal"}, {"MSYSCON", "mintty.exe"}}, builtin},
        {"malformed description under mintty",
         {{"TERM", "broken"}, {"TERMINFO", terminfo}, {"TERMINFO_DIRS", terminfo}, {"MSYSCON", "mintty.exe"}},
         builtin},
        {"unknown TERM", {{"TERM", "no-such-terminal"}}, "word"},
        {"malformed description", {{"TERM", "broken"}, {"TERMINFO_DIRS", terminfo}}, "word"},
        {"other MSYSCON", {{"TERM", "no-such-terminal"}, {"MSYSCON", "mintty"}}, "word"},
        {"TERM unset under mintty", {{"MSYSCON", "mintty.exe"}}, "word"},
    };
    // MSYSCON must be exactly mintty.exe, and TERM must be set, for the built-in description to be
    // used.
    for (const auto& c : cases) EXPECT_EQ(colored_word(c.environment), c.expected) << c.what;
}

}  // namespace
}  // namespace proctor
