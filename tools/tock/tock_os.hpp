#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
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

// An append that did not happen: the step that failed and the system's reason.
struct AppendFailure {
    enum class Step { open, lock, read, write } step;
    std::string reason;
};

// Appends `line` to the file at `path`, creating the file when missing, so that
// tools appending to one file at once never mix their bytes: under an exclusive
// lock on the file, through a handle that writes only at the file's end, in one
// write where the system takes it whole. A file that does not end in a line
// feed gets one first, so that its last line stays whole.
std::optional<AppendFailure> append_line(const std::string& path, std::string_view line);

}  // namespace tock
