/*
 * Tests, on Windows, how a child started from the pipe helper program receives its arguments, its
 * environment and its pipes. Each test launches PIPE_CHILD_PATH with a mode word such as
 * echo-args, dump-env or count-input, then checks what the child writes back on standard output.
 * Arguments and environment entries come back separated by NUL bytes, and split_at_nul cuts them
 * apart again. The environment test also calls same_environment_name directly. The last test
 * checks that an argument holding a NUL is refused with an error that names the program.
 */
#include <gtest/gtest.h>

#include <proctor/testing/scoped_variable.hpp>

#include "intake/child_process.hpp"
#include "intake/child_run.hpp"
#include "intake/tool_command.hpp"

namespace intake {

using proctor::testing::ScopedVariable;
namespace {

// Cuts the child's output at each NUL, and a NUL at the very end adds no empty piece after it:
// "a\0\0b\0" gives "a", "", "b" with start going 0, 2, 3, 5.
std::vector<std::string> split_at_nul(const std::string& bytes) {
    std::vector<std::string> pieces;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\0', start);
        pieces.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// The child parses its command line with the C runtime's rules.
TEST(WindowsChild, ArgumentsWithSpacesQuotesAndBackslashesArriveWholeAndUnchanged) {
    // Covers empty text, embedded quotes, runs of backslashes before a quote and at the end,
    // UNC-style paths and shell characters, each of which must survive the C runtime's quoting
    // rules.
    const std::vector<std::string> arguments = {
        "plain", "", "two words", "tab\there", "say \"hi\"", "\"", "\"\"", "a\\b\\c", "a\\\"b", "ends in\\",
        "ends in\\\\", "C:\\dir with space\\", "no_space_trailing\\", "\\\\server\\share", "C:/Program Files/Git/wfx-plan-phase 19",
        "  leading and trailing  ", "%PATH%", "^&|<>",
    };
    // The leading mode word selects what the child does and is not echoed back, so the output is
    // compared with the arguments alone.
    std::vector<std::string> child_arguments = {"echo-args"};
    child_arguments.insert(child_arguments.end(), arguments.begin(), arguments.end());
    // std::nullopt means no standard input bytes are written.
    const auto run = run_to_completion(ChildLaunch{PIPE_CHILD_PATH, child_arguments, process_environment()}, std::nullopt);
    ASSERT_TRUE(run.ok()) << run.error().debug_rendering();
    EXPECT_EQ(split_at_nul(run.value().stdout_bytes), arguments);
}

TEST(WindowsChild, EnvironmentNamesAreComparedWithoutRegardToCase) {
    const struct {
        std::string_view a, b;
        bool same;
    } cases[] = {
        {"Path", "PATH", true},
        {"home", "HOME", true},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", true},  // beyond ASCII too
        {"HOME", "HOMEDRIVE", false},
        {"A", "B", false},
    };
    // The comparer is checked on its own first, because the overlay below depends on it.
    for (const auto& c : cases) EXPECT_EQ(same_environment_name(c.a, c.b), c.same) << c.a << " " << c.b;

    // Puts the variable into this process's environment under its upper-case spelling, so the
    // child inherits it.
    const ScopedVariable inherited("INTAKE_WINDOWS_CASE", "parent");
    ToolCommand command(PIPE_CHILD_PATH, {"dump-env"});
    // Each pair of names differs only by case: the first name meets the inherited variable, and
    // the last two name the same new variable twice.
    command.set_env("intake_windows_case", "child").set_env("Intake_Windows_Added", "first").set_env("INTAKE_WINDOWS_ADDED", "second");
    const auto run = command.run_to_completion();
    ASSERT_TRUE(run.ok()) << run.error().debug_rendering();
    std::vector<std::string> ours;
    for (const std::string& entry : split_at_nul(run.value().stdout_bytes)) {
        // The prefix is compared without regard to case because the child may list either
        // spelling; 15 is the length of "INTAKE_WINDOWS_".
        if (same_environment_name(entry.substr(0, 15), "INTAKE_WINDOWS_")) ours.push_back(entry);
    }
    // One entry per variable, named as the overlay first named it, in the order Windows sorts them.
    EXPECT_EQ(ours, (std::vector<std::string>{"Intake_Windows_Added=second", "intake_windows_case=child"}));
}

// A child started while another one runs holds none of the first one's pipe
// ends: the first child sees the end of its input as soon as this process
// closes its end, although the second child still runs.
TEST(WindowsChild, PipeEndsDoNotLeakIntoOtherChildren) {
    // Both children exist before any input is closed, so the second starts while the first child's
    // pipe ends are open.
    auto first = start_child(ChildLaunch{PIPE_CHILD_PATH, {"count-input"}, process_environment()});
    ASSERT_TRUE(first.ok()) << first.error().debug_rendering();
    auto second = start_child(ChildLaunch{PIPE_CHILD_PATH, {"count-input"}, process_environment()});
    ASSERT_TRUE(second.ok()) << second.error().debug_rendering();

    ASSERT_TRUE(first.value().input.write_all("12345"));
    first.value().input.close();
    std::string counted;
    // count-input answers only after its input ends, so this read finishing shows that no other
    // process still held the write end.
    ASSERT_TRUE(first.value().output.read_to_end(counted));
    // "5" is the byte count of "12345".
    EXPECT_EQ(counted, "5");
    const auto status = first.value().process.wait();
    ASSERT_TRUE(status.ok());
    EXPECT_TRUE(status.value().success());

    // Closing its input lets the second child finish, so that it can be waited for before the test
    // ends.
    second.value().input.close();
    EXPECT_TRUE(second.value().process.wait().ok());
}

TEST(WindowsChild, ArgumentsThatCannotBePassedAreAnErrorBeforeAnythingStarts) {
    // The three-byte string keeps its embedded NUL, which a command line cannot carry; the run
    // must fail before anything starts.
    const auto run = run_to_completion(ChildLaunch{PIPE_CHILD_PATH, {"echo-args", std::string("a\0b", 3)}, process_environment()},
                                       std::nullopt);
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().path, std::filesystem::path(PIPE_CHILD_PATH));
}

}  // namespace
}  // namespace intake
