#pragma once

#include <string_view>

namespace proctor::platform {

// Whether a pipe with this file name is the pseudo-terminal of an msys or
// cygwin terminal emulator: the part after the last backslash begins with
// "msys-" or "cygwin-" and contains "-pty". Standard output on such a pipe
// counts as a terminal on Windows.
bool is_terminal_pipe_name(std::string_view pipe_name);

}  // namespace proctor::platform
