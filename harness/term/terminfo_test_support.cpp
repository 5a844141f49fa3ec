/*
 * Helpers for terminfo tests: a scratch directory that removes itself, byte-exact file writing,
 * and shell calls to the system's tic and tput through std::system and popen. compile_with_tic
 * writes its source as fixture.src inside the target directory, so the source shares that
 * directory with tic's compiled output.
 */
#include "term/terminfo_test_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

namespace proctor::testing_support {

namespace fs = std::filesystem;

TemporaryDirectory::TemporaryDirectory() {
    std::random_device random;
    // create_directory returns false when the name already exists, so a clash draws a new random
    // name; after 100 clashes the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = fs::temp_directory_path() / ("proctor-term-" + std::to_string(random()));
        if (fs::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void write_file(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

bool compile_with_tic(const fs::path& directory, std::string_view source) {
    const fs::path source_file = directory / "fixture.src";
    write_file(source_file, source);
    // tic's diagnostics are discarded, so only the exit status tells whether compiling worked.
    const std::string command = "tic -o '" + directory.string() + "' '" + source_file.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

std::optional<std::string> command_output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string output;
    char buffer[4096];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
    // A non-zero status from pclose discards any output already read.
    if (pclose(pipe) != 0) return std::nullopt;
    return output;
}

bool terminfo_tools_available() {
    return std::system("command -v tic >/dev/null 2>&1 && command -v tput >/dev/null 2>&1") == 0;
}

}  // namespace proctor::testing_support
