#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace proctor::testing {

// The bytes of a file; nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);

// Creates or empties a file (and the directories it lies in) and writes the
// bytes; throws std::runtime_error when that fails.
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace proctor::testing
