/*
 * Tests run_to_completion on every platform through the pipe helper program, along with ExitStatus
 * and ToolCommand's builders and environment overlay. pipe_child builds each launch, and run
 * returns a ToolOutput. When a run fails, run records a test failure and returns exit code 999
 * with empty outputs, so the checks that follow fail instead of crashing. The cases cover input
 * and output larger than a pipe holds, a child that never reads its input, absent and empty input,
 * arguments, exit codes and signals, and a program that cannot start.
 */
#include "intake/child_run.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include <proctor/testing/scoped_variable.hpp>

#include "intake/tool_command.hpp"

namespace intake {

using proctor::testing::ScopedVariable;
namespace {

// The child gets this process's whole environment, unchanged.
ChildLaunch pipe_child(std::vector<std::string> arguments) {
    return ChildLaunch{PIPE_CHILD_PATH, std::move(arguments), process_environment()};
}

ToolOutput run(const ChildLaunch& launch, const std::optional<std::string>& stdin_bytes = std::nullopt) {
    auto result = run_to_completion(launch, stdin_bytes);
    if (!result) ADD_FAILURE() << result.error().debug_rendering();
    return result ? result.value() : ToolOutput{ExitStatus::exited(999), {}, {}};
}

// Keeps only the pieces that end in a NUL, so text after the last NUL is dropped: "a\0b" gives
// just "a".
std::vector<std::string> split_at_nul(const std::string& bytes) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1) {
        pieces.push_back(bytes.substr(start, end - start));
    }
    return pieces;
}

TEST(RunToCompletion, ChildFloodingBothPipesWhileItsInputIsWrittenCompletes) {
    // 4 << 20 is 4 MiB in each direction, far more than a pipe buffers. The child and this process
    // would block on each other unless the input is written while both outputs are read.
    constexpr std::size_t size = 4 << 20;
    const ToolOutput output = run(pipe_child({"flood", std::to_string(size)}), std::string(size, 'i'));
    EXPECT_TRUE(output.status.success());
    // After its flood, the child reports how many input bytes it read, here "read=4194304\n".
    EXPECT_EQ(output.stdout_bytes, std::string(size, 'o') + "read=" + std::to_string(size) + "\n");
    EXPECT_EQ(output.stderr_bytes, std::string(size, 'e'));
}

TEST(RunToCompletion, ChildThatNeverReadsItsInputStillYieldsItsWholeOutput) {
#ifndef _WIN32
    // The default action of SIGPIPE ends the process; the writer must not raise it.
    const auto previous = std::signal(SIGPIPE, SIG_DFL);
#endif
    // Twenty rounds of 8 MiB, because whether the writer meets an already closed pipe depends on
    // timing.
    for (int round = 0; round < 20; ++round) {
        const ToolOutput output = run(pipe_child({"ignore-input"}), std::string(8 << 20, 'i'));
        EXPECT_TRUE(output.status.success());
        EXPECT_EQ(output.stdout_bytes, "out");
        EXPECT_EQ(output.stderr_bytes, "err");
    }
#ifndef _WIN32
    // A SIGPIPE that was blocked would not end the process, but it would stay pending, so that
    // case is checked as well.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "a SIGPIPE was left pending";
    // Puts back whatever disposition SIGPIPE had before the test.
    std::signal(SIGPIPE, previous);
#endif
}

TEST(RunToCompletion, InputEndsAtOnceWithoutStdinBytes) {
    // No input, empty input and 19 bytes of input; "stdin reminder body" is 5 + 1 + 8 + 1 + 4
    // bytes.
    EXPECT_EQ(run(pipe_child({"count-input"})).stdout_bytes, "0");
    EXPECT_EQ(run(pipe_child({"count-input"}), "").stdout_bytes, "0");
    EXPECT_EQ(run(pipe_child({"count-input"}), "stdin reminder body").stdout_bytes, "19");
}

TEST(RunToCompletion, EachArgumentArrivesWhole) {
    // Spaces, an empty argument, a quote, a backslash and a newline must each arrive as one
    // argument.
    const std::vector<std::string> arguments = {"C:/Program Files/Git/wfx-plan-phase 19", "", "quote\"d", "back\\slash",
                                                "two\nlines"};
    std::vector<std::string> child_arguments = {"echo-args"};
    child_arguments.insert(child_arguments.end(), arguments.begin(), arguments.end());
    EXPECT_EQ(split_at_nul(run(pipe_child(child_arguments)).stdout_bytes), arguments);
}

TEST(RunToCompletion, ExitCodesAndSignals) {
    const struct {
        std::vector<std::string> arguments;
        ExitStatus status;
    } cases[] = {
        {{"exit", "0"}, ExitStatus::exited(0)},
        {{"exit", "1"}, ExitStatus::exited(1)},
        {{"exit", "255"}, ExitStatus::exited(255)},
#ifdef _WIN32
        {{"raise-signal"}, ExitStatus::exited(3)},  // how the C runtime ends a process on a raised signal
#else
        {{"raise-signal"}, ExitStatus::killed_by_signal(SIGTERM)},
#endif
    };
    // The first argument names the case in a failure message.
    for (const auto& c : cases) EXPECT_EQ(run(pipe_child(c.arguments)).status, c.status) << c.arguments[0];
}

TEST(RunToCompletion, ProgramThatCannotStartIsAnError) {
    // The child cannot start even though input is given, so nothing is written and the start error
    // is returned.
    const auto result = run_to_completion(ChildLaunch{"/nonexistent/tock", {}, process_environment()}, "input");
    ASSERT_FALSE(result.ok());
#ifdef _WIN32
    EXPECT_EQ(result.error().kind, SystemError::Kind::not_found) << result.error().debug_rendering();
    EXPECT_EQ(result.error().path, std::filesystem::path("/nonexistent/tock"));
#else
    // On POSIX the full rendering is fixed: errno 2 with the system's text and the path.
    EXPECT_EQ(result.error().debug_rendering(),
              "SystemError { kind: NotFound, code: 2, message: \"No such file or directory\", path: \"/nonexistent/tock\" }");
#endif
}

TEST(ExitStatus, OnlyCodeZeroSucceedsAndRenderings) {
    EXPECT_TRUE(ExitStatus::exited(0).success());
    EXPECT_FALSE(ExitStatus::exited(1).success());
    // A signal-ended status has no exit code, so code() is std::nullopt.
    EXPECT_FALSE(ExitStatus::killed_by_signal(9).success());
    EXPECT_EQ(ExitStatus::killed_by_signal(9).code(), std::nullopt);
    EXPECT_EQ(ExitStatus::exited(1).debug_rendering(), "ExitStatus(ExitStatus(1))");
    // 4294967295 is the largest uint32_t and renders unsigned.
    EXPECT_EQ(ExitStatus::exited(4294967295u).debug_rendering(), "ExitStatus(ExitStatus(4294967295))");
    EXPECT_EQ(ExitStatus::killed_by_signal(9).debug_rendering(), "ExitStatus(ExitStatus(signal 9))");
}

TEST(ToolCommand, OverlayAddsAndReplacesWithoutTouchingThisProcess) {
    // Two variables go into this process, so the child can show one inherited untouched and one
    // overridden by the overlay.
    const ScopedVariable inherited("INTAKE_TEST_INHERITED", "parent");
    const ScopedVariable replaced("INTAKE_TEST_REPLACED", "parent");
    ToolCommand command(PIPE_CHILD_PATH, {"dump-env"});
    command.set_env("INTAKE_TEST_REPLACED", "child").set_env("INTAKE_TEST_ADDED", "first").set_env("INTAKE_TEST_ADDED", "second");
    auto result = command.run_to_completion();
    ASSERT_TRUE(result.ok()) << result.error().debug_rendering();

    std::vector<std::string> ours;
    for (const std::string& entry : split_at_nul(result.value().stdout_bytes)) {
        if (entry.starts_with("INTAKE_TEST_")) ours.push_back(entry);
    }
    // Sorted because dump-env lists entries in the environment's own order.
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, (std::vector<std::string>{"INTAKE_TEST_ADDED=second", "INTAKE_TEST_INHERITED=parent",
                                              "INTAKE_TEST_REPLACED=child"}));
    // The overlay changes only the child, so this process still sees its own value and no added
    // variable.
    EXPECT_STREQ(std::getenv("INTAKE_TEST_REPLACED"), "parent");
    EXPECT_EQ(std::getenv("INTAKE_TEST_ADDED"), nullptr);
}

TEST(ToolCommand, BuildersChainAndStdinIsReplaced) {
    ToolCommand command("tool", {"lead"});
    // The path argument arrives as its plain text, and the second set_stdin replaces the first.
    command.add_args({"a", "b"}).add_arg(std::filesystem::path("/x/msg.txt")).set_stdin("one").set_stdin("two");
    EXPECT_EQ(command.arguments(), (std::vector<std::string>{"lead", "a", "b", "/x/msg.txt"}));
    EXPECT_EQ(command.stdin_bytes(), "two");
}

}  // namespace
}  // namespace intake
