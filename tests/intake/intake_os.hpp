#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "intake/system_error.hpp"

namespace intake {

// What the operating system offers the sandbox and the tool lookup, apart from
// child processes (child_process.hpp). One implementation per platform.

// A process environment as the operating system lists it, in its order.
using EnvironmentEntries = std::vector<std::pair<std::string, std::string>>;

EnvironmentEntries process_environment();

// Whether two environment variable names name the same variable (Windows
// ignores case, POSIX does not).
bool same_environment_name(std::string_view a, std::string_view b);

// Gives the variable `name` the value: the entry of the same name (by
// same_environment_name) keeps its place and its spelling, or a new entry goes
// at the end.
void set_environment_entry(EnvironmentEntries& environment, std::string_view name, std::string_view value);

// The variable the system temporary directory is taken from first (TMPDIR;
// TMP on Windows).
extern const std::string_view temporary_directory_variable;

// The system temporary directory as the platform reports it, unchecked.
std::filesystem::path system_temporary_directory();

// Creates one directory (not its parents) that only the current user may use.
SystemStatus create_private_directory(const std::filesystem::path& path);

// Gets an entry ready for removal, without following a link: a directory is
// made listable, enterable and changeable by its owner where it is not (POSIX:
// owner read, write and search permission added), and a read-only attribute is
// cleared (Windows). A change the system refuses is left for the removal to
// report. Returns whether the entry is a directory whose entries must go first
// (a link to a directory is not); not_found when there is no entry.
SystemResult<bool> make_removable(const std::filesystem::path& path);

// Removes one entry: a file, a link (never its target) or an empty directory.
SystemStatus remove_entry(const std::filesystem::path& path);

// Creates or truncates a file and writes all bytes to it.
SystemStatus write_file(const std::filesystem::path& path, std::string_view bytes);

// The path of the running program's executable file.
SystemResult<std::filesystem::path> running_program_path();

// What the platform appends to a program name to make its file name.
extern const std::string_view executable_suffix;

// 64 bits from the operating system's random source, or nothing when it fails.
std::optional<std::uint64_t> os_random_u64();

}  // namespace intake
