#pragma once

#include <memory>

#include "core/environment.hpp"
#include "core/output_stream.hpp"
#include "term/color_terminal.hpp"

namespace proctor {

// The terminal object over standard output. With TERM naming a readable
// description, colours come from it; else, when MSYSCON is "mintty.exe",
// from the built-in cygwin description; else from the console, which on
// Linux cannot change colours, so the output is plain. Never fails.
std::unique_ptr<ColorTerminal> open_stdout_terminal(const Environment& environment, OutputStream& standard_output);

}  // namespace proctor
