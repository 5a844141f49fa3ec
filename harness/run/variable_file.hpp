#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <proctor/source_location.hpp>

#include "core/environment.hpp"
#include "core/io_status.hpp"

namespace proctor {

// The value of the environment variable `name`; nullopt when it is unset. A
// value that is not valid text stops the program with a failure naming the
// variable, raised at `where` (the caller's place).
std::optional<std::string> text_variable(const Environment& environment, std::string_view name,
                                         SourceLocation where = SourceLocation::current());

// Makes an empty file at `path` (emptying one that exists) and closes it again.
IoStatus create_empty_file(const std::string& path);

// Has `create` make the file at the path the environment variable `name`
// holds, made absolute first (so that it names the same file after a test has
// changed directory), and answers that absolute path; nullopt, and nothing
// made, when the variable is unset or empty. A value that is not valid text, or an error `create`
// answers, stops the program with a failure naming the variable, raised at
// `where` (the caller's place).
std::optional<std::string> create_variable_file(
    const Environment& environment, std::string_view name,
    const std::function<IoStatus(const std::string& path)>& create = create_empty_file,
    SourceLocation where = SourceLocation::current());

}  // namespace proctor
