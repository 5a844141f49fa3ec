#pragma once

#include <string_view>

namespace proctor::platform {

// Whether a pipe's file name is that of a terminal emulator's pseudo-terminal
// on Windows (MSYS2 or Cygwin): the name after its last backslash begins with
// "msys-" or "cygwin-" and contains "-pty".
bool is_pseudo_terminal_pipe_name(std::string_view file_name);

}  // namespace proctor::platform
