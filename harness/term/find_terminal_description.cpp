/*
 * Locates a compiled terminal description by trying, in order, each directory that
 * search_directories derives from the environment. In each directory it tries the subdirectory
 * named by the name's first character, then the one named by that character's code in hexadecimal.
 * first_character supplies both forms, and the first candidate that is a regular file wins.
 */
#include "term/find_terminal_description.hpp"

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include <proctor_shared/path_text.hpp>
#include <proctor_shared/utf8.hpp>

namespace proctor {
namespace {

namespace fs = std::filesystem;

// TERMINFO_DIRS ends the list, so HOME and the fixed directories are used only without it. For
// example, "a::b" gives a, /usr/share/terminfo, b, and an empty value gives /usr/share/terminfo
// alone.
std::vector<std::string> search_directories(const Environment& environment) {
    std::vector<std::string> directories;
    if (auto terminfo = environment.get("TERMINFO")) directories.push_back(*terminfo);
    if (auto list = environment.get("TERMINFO_DIRS")) {
        std::string_view rest = *list;
        for (;;) {
            const std::size_t colon = rest.find(':');
            const std::string_view element = rest.substr(0, colon);
            directories.emplace_back(element.empty() ? "/usr/share/terminfo" : element);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        return directories;
    }
    if (auto home = environment.get("HOME"); home && !home->empty()) {
        directories.push_back(*home + "/.terminfo");
    }
    for (const char* fixed : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/boot/system/data/terminfo"}) {
        directories.emplace_back(fixed);
    }
    return directories;
}

// The name's first character as UTF-8 bytes with its code point. A name that
// does not start with valid UTF-8 gives its first byte.
struct FirstCharacter {
    std::string_view bytes;
    std::uint32_t code;
};

FirstCharacter first_character(std::string_view name) {
    const auto lead = static_cast<unsigned char>(name[0]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Bytes below 0xC0, stray continuation bytes included, and any cut-short or invalid sequence
    // fall back to the single first byte.
    if (length == 1 || length > name.size() || !is_valid_utf8(name.substr(0, length))) return {name.substr(0, 1), lead};
    // The mask keeps the lead byte's payload bits. For C3 A9, length 2 masks 0xC3 with 0x1F to 3,
    // and (3 << 6) | 0x29 gives 0xE9, so the hexadecimal directory is e9.
    std::uint32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(name[i]) & 0x3Fu);
    return {name.substr(0, length), code};
}

bool is_existing_file(const fs::path& path) {
    std::error_code error;
    // The error_code overload turns a failing check into false instead of an exception.
    return fs::is_regular_file(path, error);
}

}  // namespace

std::optional<fs::path> find_terminal_description(std::string_view name, const Environment& environment) {
    // first_character reads name[0], so an empty name must stop here.
    if (name.empty()) return std::nullopt;
    const FirstCharacter first = first_character(name);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(first.code));
    // Joined as text: with path joining a name starting with "/" would replace the directory.
    for (const std::string& directory : search_directories(environment)) {
        std::error_code error;
        if (!fs::is_directory(path_from_utf8(directory), error)) continue;
        for (const std::string_view subdirectory : {first.bytes, std::string_view(hex)}) {
            const fs::path candidate =
                path_from_utf8(directory + "/" + std::string(subdirectory) + "/" + std::string(name));
            if (is_existing_file(candidate)) return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace proctor
