#pragma once

#include <string>
#include <variant>

#include "core/run_options.hpp"

namespace proctor {

// Help was written to standard output; the program ends with status 0.
struct HelpShown {};

// A bad command line; the caller prints "error: " + message + "\n" to standard
// error and ends with status 101.
struct CommandLineError {
    std::string message;
};

// A malformed environment value; the caller stops the program on the main
// thread with proctor::fail(message) (failure report, status 101).
struct EnvironmentStop {
    std::string message;
};

using ParseResult = std::variant<RunOptions, HelpShown, CommandLineError, EnvironmentStop>;

}  // namespace proctor
