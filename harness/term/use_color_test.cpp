#include "term/use_color.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "term/terminal_pipe_name.hpp"

namespace proctor {
namespace {

TEST(UseColor, FollowsTheModeTheTerminalCaptureAndNoColor) {
    const struct {
        ColorMode mode;
        bool no_capture;
        bool terminal;
        std::optional<std::string> no_color;
        bool expected;
    } cases[] = {
        {ColorMode::always, true, false, "1", true},
        {ColorMode::never, false, true, std::nullopt, false},
        {ColorMode::automatic, false, true, std::nullopt, true},
        {ColorMode::automatic, false, false, std::nullopt, false},
        {ColorMode::automatic, true, true, std::nullopt, false},
        {ColorMode::automatic, false, true, "1", false},
        {ColorMode::automatic, false, true, "", true},
    };
    for (const auto& c : cases) {
        RunOptions options;
        options.color = c.mode;
        options.no_capture = c.no_capture;
        MapEnvironment environment;
        if (c.no_color) environment.set("NO_COLOR", *c.no_color);
        EXPECT_EQ(use_color(options, c.terminal, environment), c.expected)
            << "mode " << static_cast<int>(c.mode) << ", no_capture " << c.no_capture << ", terminal " << c.terminal
            << ", NO_COLOR " << c.no_color.value_or("(unset)");
    }
}

TEST(TerminalPipeName, RecognisesTerminalEmulatorPipes) {
    const struct {
        std::string_view name;
        bool expected;
    } cases[] = {
        {"\\Device\\NamedPipe\\msys-1888ae32e00d56aa-pty0-from-master", true},
        {"\\Device\\NamedPipe\\cygwin-e022582115c10879-pty3-to-master", true},
        {"msys-1-pty0", true},
        {"\\Device\\NamedPipe\\msys-1888ae32e00d56aa-pipe-0x12", false},
        {"\\Device\\NamedPipe\\mintty-pty0", false},
        {"\\msys-pty\\plain", false},  // only the part after the last backslash counts
        {"\\Device\\NamedPipe\\xmsys-1-pty0", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_terminal_pipe_name(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace proctor
