#pragma once

#include <proctor/required_standard.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace proctor {

// Paths as UTF-8 text and back, the same on every platform: a path's native
// form is wide on Windows, and its narrow form there follows no fixed encoding.
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace proctor
