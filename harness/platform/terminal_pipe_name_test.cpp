/*
 * Runs is_terminal_pipe_name over a table of pipe names, full device paths and bare names alike.
 */
#include "platform/terminal_pipe_name.hpp"

#include <gtest/gtest.h>

namespace proctor::platform {
namespace {

TEST(TerminalPipeName, RecognisesTerminalEmulatorPipes) {
    // The mintty case has "-pty" but no emulator prefix, and the xmsys case shows the prefix must
    // start the last component.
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
    // Each failure is tagged with its name.
    for (const auto& c : cases) EXPECT_EQ(is_terminal_pipe_name(c.name), c.expected) << c.name;
}

}  // namespace
}  // namespace proctor::platform
