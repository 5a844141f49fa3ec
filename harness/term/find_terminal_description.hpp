#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/environment.hpp"

namespace proctor {

// The description file of a terminal type, looked up in TERMINFO, then in each
// directory of TERMINFO_DIRS (":"-separated, an empty element standing for
// /usr/share/terminfo) or, without that variable, in ~/.terminfo (HOME),
// /etc/terminfo, /lib/terminfo, /usr/share/terminfo and
// /boot/system/data/terminfo. In each directory the file is D/c/NAME, c being
// the name's first character, or else D/h/NAME, h being that character's code
// in lowercase hexadecimal. Only regular files count.
std::optional<std::filesystem::path> find_terminal_description(std::string_view name,
                                                               const Environment& environment);

}  // namespace proctor
