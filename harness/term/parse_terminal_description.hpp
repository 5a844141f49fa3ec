#pragma once

#include <optional>
#include <string_view>

#include "term/terminal_description.hpp"

namespace proctor {

// Reads a compiled terminal description (legacy form with 2-byte numbers or
// the form with 4-byte numbers). Only the standard capabilities are read; an
// extended part after them is ignored. A file that is malformed in any way
// (wrong magic, cut short, counts beyond the standard tables, a string offset
// outside the string table, names that are not UTF-8) gives nothing.
std::optional<TerminalDescription> parse_terminal_description(std::string_view bytes);

}  // namespace proctor
