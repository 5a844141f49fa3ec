/*
 * Tells an MSYS2 or Cygwin pseudo-terminal pipe from other pipes by the last component of its file
 * name.
 */
#include "platform/pseudo_terminal_pipe.hpp"

namespace proctor::platform {

bool is_pseudo_terminal_pipe_name(std::string_view file_name) {
    const auto separator = file_name.rfind('\\');
    // No backslash: the whole name counts.
    const std::string_view name = separator == std::string_view::npos ? file_name : file_name.substr(separator + 1);
    const bool emulator = name.starts_with("msys-") || name.starts_with("cygwin-");
    return emulator && name.find("-pty") != std::string_view::npos;
}

}  // namespace proctor::platform
