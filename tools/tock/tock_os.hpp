#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tock {

// What tock takes from the operating system, as UTF-8 text on every platform.
// One implementation per platform.

// Puts the standard streams in binary mode where the platform has a text mode.
void use_binary_streams();

// The arguments after the program name.
std::vector<std::string> program_arguments(int argc, char** argv);

// An environment variable's value; nothing when unset.
std::optional<std::string> environment_value(const char* name);

// std::fopen for a file named by UTF-8 text.
std::FILE* open_file(const std::string& path, const char* mode);

}  // namespace tock
