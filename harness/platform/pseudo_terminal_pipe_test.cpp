#include "platform/pseudo_terminal_pipe.hpp"

#include <gtest/gtest.h>

namespace proctor::platform {
namespace {

TEST(PseudoTerminalPipeName, RecognisesEmulatorPseudoTerminalsOnly) {
    struct Case {
        std::string_view name;
        bool terminal;
    };
    const Case cases[] = {
        {"\\msys-1888ae32e00d56aa-pty0-to-master", true},
        {"\\cygwin-e022582115c10879-pty4-from-master", true},
        {"\\Device\\NamedPipe\\msys-dd50a72ab4668b33-pty2-to-master", true},
        {"msys-x-pty", true},                                // no backslash at all
        {"\\msys-1888ae32e00d56aa-pipe-0x1", false},         // an emulator's ordinary pipe
        {"\\Win32Pipes.000012f4.00000002", false},           // an anonymous pipe
        {"\\msys-pty\\other-name", false},                   // only the last component counts
        {"\\x-msys-1-pty0", false},                          // must begin the name
        {"\\MSYS-1-pty0", false},                            // case matters
        {"\\cygwin-", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_pseudo_terminal_pipe_name(c.name), c.terminal) << c.name;
}

}  // namespace
}  // namespace proctor::platform
