#pragma once

#include <span>
#include <string>

#include "core/environment.hpp"
#include "core/output_stream.hpp"
#include "options/parse_result.hpp"

namespace proctor {

// Turns the argument list and the environment into the settings of a run.
// arguments[0] is the program path. Help goes to standard_output; the
// --logfile warning to standard_error. Each environment variable is read at
// most once, and only when the command line makes it matter.
ParseResult parse_command_line(std::span<const std::string> arguments, const Environment& environment,
                               OutputStream& standard_output, OutputStream& standard_error);

}  // namespace proctor
