#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace proctor::testing_support {

// A fresh directory under the system temporary directory, removed with
// everything in it when the object goes away.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string text() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Writes a file (creating its directories) with the given bytes.
void write_file(const std::filesystem::path& path, std::string_view bytes);

// Compiles terminfo source text into `directory` with the system's tic;
// false when tic is missing or rejects the source.
bool compile_with_tic(const std::filesystem::path& directory, std::string_view source);

// The standard output of a shell command that exits with status 0.
std::optional<std::string> command_output(const std::string& command);

// Whether the terminfo tools (tic, tput) are installed.
bool terminfo_tools_available();

}  // namespace proctor::testing_support
