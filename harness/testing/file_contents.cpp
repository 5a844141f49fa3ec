/*
 * Reads and writes whole files as raw bytes. read_file answers nullopt when the file cannot be
 * opened. write_file creates any missing parent folders and throws when writing fails.
 */
#include <proctor/testing/file_contents.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace proctor::testing {

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The file is closed before the check so that errors which only appear when buffered bytes are
    // flushed are caught too.
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace proctor::testing
