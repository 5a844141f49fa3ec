/*
 * Converts between UTF-8 and UTF-16 (char16_t, or wchar_t on Windows) so that an unpaired
 * surrogate survives a round trip. decode writes a lone surrogate unit in its three-byte
 * generalized UTF-8 form; encode splits its input at each such form, passes the runs between them
 * through to_utf8_lossy and into UTF-16 units, and turns each form back into its single surrogate
 * unit.
 */
#include <proctor_shared/utf16.hpp>

#include <proctor_shared/utf8.hpp>

namespace proctor::platform {
namespace {

// Whether bytes start with a surrogate in the generalized UTF-8 form that from_utf16 writes.
bool starts_with_surrogate(std::string_view bytes) {
    // Lead 0xED, second byte in 0xA0..0xBF and a continuation byte are exactly the encodings of
    // U+D800..U+DFFF.
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xED &&
           (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xA0 && (static_cast<unsigned char>(bytes[2]) & 0xC0) == 0x80;
}

template <class Unit>
void append_valid_utf8(std::basic_string<Unit>& out, std::string_view valid) {
    // The input has already been made valid, so the lead byte alone gives the length and the
    // continuation bytes need no checks.
    for (std::size_t i = 0; i < valid.size();) {
        const auto lead = static_cast<unsigned char>(valid[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(valid[i + k]) & 0x3F);
        i += length;
        // A code above the BMP becomes a pair: U+1F600 minus 0x10000 is 0xF600, giving 0xD800+0x3D
        // = 0xD83D and 0xDC00+0x200 = 0xDE00.
        if (code < 0x10000) {
            out.push_back(static_cast<Unit>(code));
        } else {
            code -= 0x10000;
            out.push_back(static_cast<Unit>(0xD800 + (code >> 10)));
            out.push_back(static_cast<Unit>(0xDC00 + (code & 0x3FF)));
        }
    }
}

template <class Unit>
std::basic_string<Unit> encode(std::string_view utf8) {
    static_assert(sizeof(Unit) == 2);
    std::basic_string<Unit> out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        std::size_t run = 0;
        while (run < utf8.size() && !starts_with_surrogate(utf8.substr(run))) ++run;
        // Invalid bytes in the run become U+FFFD before conversion, so append_valid_utf8 only ever
        // sees well-formed input.
        append_valid_utf8(out, to_utf8_lossy(utf8.substr(0, run)));
        utf8.remove_prefix(run);
        if (utf8.empty()) break;
        // Rebuilds the unit from the low bits: ED A0 BD gives (0x20 << 6) | 0x3D | 0xD000 =
        // 0xD83D.
        const char32_t surrogate = ((static_cast<unsigned char>(utf8[1]) & 0x3Fu) << 6) |
                                   (static_cast<unsigned char>(utf8[2]) & 0x3Fu) | 0xD000u;
        out.push_back(static_cast<Unit>(surrogate));
        utf8.remove_prefix(3);
    }
    return out;
}

// Writes any code up to U+10FFFF, surrogates included, which yields the generalized form that
// encode recognizes.
void append_utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

template <class Unit>
std::string decode(std::basic_string_view<Unit> utf16) {
    std::string out;
    // One byte per unit is a lower bound, since each unit produces at least one byte.
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        // Cast through char16_t so every unit lands in 0..0xFFFF whatever the width and signedness
        // of Unit.
        const char32_t unit = static_cast<char16_t>(utf16[i]);
        const bool high = unit >= 0xD800 && unit < 0xDC00;
        // A high surrogate pairs only with a directly following low one; a reversed pair or a
        // trailing high falls through to be written alone.
        if (high && i + 1 < utf16.size()) {
            const char32_t next = static_cast<char16_t>(utf16[i + 1]);
            if (next >= 0xDC00 && next < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        append_utf8(out, unit);  // an unpaired surrogate lands here too
    }
    return out;
}

}  // namespace

std::u16string to_utf16(std::string_view utf8) { return encode<char16_t>(utf8); }
std::string from_utf16(std::u16string_view utf16) { return decode(utf16); }

#ifdef _WIN32
std::wstring to_wide(std::string_view utf8) { return encode<wchar_t>(utf8); }
std::string from_wide(std::wstring_view wide) { return decode(wide); }
#endif

}  // namespace proctor::platform
