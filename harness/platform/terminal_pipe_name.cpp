/*
 * Decides from a pipe's file name alone whether standard output on Windows goes to an emulator's
 * terminal.
 */
#include "platform/terminal_pipe_name.hpp"

namespace proctor::platform {

bool is_terminal_pipe_name(std::string_view pipe_name) {
    const std::size_t backslash = pipe_name.rfind('\\');
    // Without a backslash the whole name is checked.
    const std::string_view base = backslash == std::string_view::npos ? pipe_name : pipe_name.substr(backslash + 1);
    return (base.starts_with("msys-") || base.starts_with("cygwin-")) && base.find("-pty") != std::string_view::npos;
}

}  // namespace proctor::platform
