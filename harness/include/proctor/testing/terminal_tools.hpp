#pragma once

// The system's terminfo tools, for tests that need real terminal descriptions.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace proctor::testing {

// Compiles terminfo source text into `directory` with the system's tic;
// false when tic is missing or rejects the source.
bool compile_with_tic(const std::filesystem::path& directory, std::string_view source);

// The standard output of a shell command that exits with status 0.
std::optional<std::string> command_output(const std::string& command);

// Whether the terminfo tools (tic, tput) are installed.
bool terminfo_tools_available();

}  // namespace proctor::testing
