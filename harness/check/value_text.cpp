/*
 * Appends the text form of single values to a growing string: numbers through std::to_chars,
 * characters quoted or as code points, addresses in hexadecimal, type names through the installed
 * test link, and streamable values through a stream in the classic locale. Each function only
 * appends, so a caller can build one message from many pieces.
 */
#include <proctor/value_text.hpp>

#include <charconv>
#include <cstdio>
#include <locale>
#include <sstream>

#include "check/quoted_text.hpp"
#include "core/test_link.hpp"

namespace proctor::detail {
namespace {

// Integers in decimal; floating point in the shortest form that reads back as
// the same value.
template <class Number>
void append_number(std::string& text, Number value) {
    // std::to_chars writes no terminator; the append stops at written.ptr, the end it reports. 0.1
    // + 0.2 gives 0.30000000000000004, and 1e20 gives 1e+20.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, written.ptr);
}

}  // namespace

void append_integer(std::string& text, long long value) { append_number(text, value); }
void append_integer(std::string& text, unsigned long long value) { append_number(text, value); }
void append_floating(std::string& text, float value) { append_number(text, value); }
void append_floating(std::string& text, double value) { append_number(text, value); }
void append_floating(std::string& text, long double value) { append_number(text, value); }

void append_quoted(std::string& text, std::string_view bytes) { text += quoted_text(bytes); }

// In single quotes, escaped as in quoted text; a byte beyond ASCII is no
// character on its own and shows as its value.
void append_quoted_char(std::string& text, char value) {
    // Read unsigned so that a byte such as 0xff compares as 255 rather than as a negative char.
    const auto byte = static_cast<unsigned char>(value);
    if (byte >= 0x80) {
        char escape[16];
        // Lowercase hex with no padding: 0xff shows as '\x{ff}'.
        std::snprintf(escape, sizeof escape, "'\\x{%x}'", static_cast<unsigned>(byte));
        text += escape;
        return;
    }
    // A single quote needs a backslash inside single quotes; a double quote needs none there,
    // though quoted_text would add one.
    if (value == '\'') {
        text += "'\\''";
        return;
    }
    if (value == '"') {
        text += "'\"'";
        return;
    }
    // Other characters reuse quoted_text's escaping; its result is wrapped in double quotes, so
    // the copy drops the first and last byte. A newline comes back as backslash-n in double quotes
    // and leaves as backslash-n in single quotes.
    const std::string quoted = quoted_text(std::string_view(&value, 1));
    text += '\'';
    text.append(quoted, 1, quoted.size() - 2);
    text += '\'';
}

void append_code_unit(std::string& text, char32_t value) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(value));
    text += code;
}

void append_address(std::string& text, std::uintptr_t address) {
    // Room for 0x, two hex digits per byte of the address and the initializer's terminator;
    // to_chars writes lowercase digits without leading zeros.
    char buffer[2 + 2 * sizeof address + 1] = "0x";
    const auto written = std::to_chars(buffer + 2, buffer + sizeof buffer, address, 16);
    text.append(buffer, written.ptr);
}

void append_type_name(std::string& text, const std::type_info& type) { text += test_link().type_name(type); }

void append_streamed(std::string& text, void (*write)(std::ostream&, const void*), const void* value) {
    std::ostringstream stream;
    // The classic locale keeps a global locale from grouping digits or changing the decimal point
    // in streamed values.
    stream.imbue(std::locale::classic());
    write(stream, value);
    text += stream.str();
}

}  // namespace proctor::detail
