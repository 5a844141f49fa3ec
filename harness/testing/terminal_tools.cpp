/*
 * Shell helpers for terminfo tests. They compile a terminfo source with tic into a folder, capture
 * a command's output, and check that both tic and tput are on the PATH.
 */
#include <proctor/testing/terminal_tools.hpp>

#include <cstdio>
#include <cstdlib>

#include <proctor/testing/file_contents.hpp>

namespace proctor::testing {

namespace fs = std::filesystem;

bool compile_with_tic(const fs::path& directory, std::string_view source) {
    const fs::path source_file = directory / "fixture.src";
    write_file(source_file, source);
    const std::string command = "tic -o '" + directory.string() + "' '" + source_file.string() + "' 2>/dev/null";
    // True only when the shell command exits with 0. tic's error text is discarded, so a failure
    // gives no reason.
    return std::system(command.c_str()) == 0;
}

std::optional<std::string> command_output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string output;
    char buffer[4096];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
    // The output is dropped unless the command closes with status 0.
    if (pclose(pipe) != 0) return std::nullopt;
    return output;
}

bool terminfo_tools_available() {
    return std::system("command -v tic >/dev/null 2>&1 && command -v tput >/dev/null 2>&1") == 0;
}

}  // namespace proctor::testing
