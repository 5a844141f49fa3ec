#include "check/quoted_text.hpp"

#include <cstdio>

#include <proctor_shared/utf8.hpp>

namespace proctor {
namespace {

// Decodes the code point starting at `at` of valid UTF-8 and moves past it.
char32_t next_code_point(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The UTF-8 lead byte gives the length. For é, C3 A9: C3 is below E0, so the length is 2, the
    // lead keeps C3 & 1F = 3, and (3 << 6) | (A9 & 3F) gives E9.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (byte(at + i) & 0x3Fu);
    at += length;
    return code;
}

// Control characters, and the invisible format characters that can hide or
// reorder text on a terminal (zero-width characters, bidirectional controls).
bool prints(char32_t code) {
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return false;
    if (code == 0xAD || code == 0xFEFF) return false;
    if (code >= 0x200B && code <= 0x200F) return false;
    if (code >= 0x2028 && code <= 0x202E) return false;
    if (code >= 0x2060 && code <= 0x2069) return false;
    return true;
}

}  // namespace

std::string quoted_text(std::string_view text) {
    const std::string valid = to_utf8_lossy(text);
    std::string quoted = "\"";
    for (std::size_t at = 0; at < valid.size();) {
        const std::size_t start = at;
        const char32_t code = next_code_point(valid, at);
        switch (code) {
        case U'\\': quoted += "\\\\"; break;
        case U'"': quoted += "\\\""; break;
        case U'\t': quoted += "\\t"; break;
        case U'\r': quoted += "\\r"; break;
        case U'\n': quoted += "\\n"; break;
        case U'\0': quoted += "\\0"; break;
        default:
            if (prints(code)) {
                // Copies the original bytes, so printable text beyond ASCII stays exactly as it
                // came.
                quoted.append(valid, start, at - start);
            } else {
                char escape[16];
                std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(code));
                quoted += escape;
            }
        }
    }
    return quoted + "\"";
}

}  // namespace proctor
