/*
 * Turns arbitrary bytes into JSON string content in one pass. Each UTF-8 sequence is checked,
 * invalid ones become U+FFFD, and single-byte characters that JSON forbids raw are swapped for
 * their escapes. All other bytes are copied in unbroken runs.
 */
#include "report/json_text.hpp"

#include "core/utf8_sequence.hpp"

namespace proctor {
namespace {

// The escape of an ASCII byte, or nothing when it stands for itself.
std::string_view escape_of(unsigned char byte, char (&unicode)[6]) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    switch (byte) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '\b': return "\\b";
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\f': return "\\f";
        case '\r': return "\\r";
        default:
            if (byte >= 0x20 && byte != 0x7F) return {};
            unicode[0] = '\\';
            unicode[1] = 'u';
            unicode[2] = '0';
            unicode[3] = '0';
            unicode[4] = hex_digits[byte >> 4];
            unicode[5] = hex_digits[byte & 0xF];
            // The view points into the caller's array, so it is valid only while that array lives;
            // the caller uses it at once.
            return std::string_view(unicode, sizeof unicode);
    }
}

}  // namespace

void put_json_string_content(ByteSink& out, std::string_view bytes) {
    // Bytes that stand for themselves go out in runs.
    std::size_t run_from = 0;
    const auto put_instead = [&](std::size_t at, std::size_t length, std::string_view text) {
        out.put(bytes.substr(run_from, at - run_from));
        out.put(text);
        run_from = at + length;
    };
    for (std::size_t at = 0; at < bytes.size();) {
        const int length = utf8_sequence_length(bytes, at);
        if (length < 0) {
            put_instead(at, static_cast<std::size_t>(-length), "\xEF\xBF\xBD");
            at += static_cast<std::size_t>(-length);
            continue;
        }
        // Multi-byte sequences are never escaped; they stay inside the current run.
        if (length == 1) {
            char unicode[6];
            const std::string_view escape = escape_of(static_cast<unsigned char>(bytes[at]), unicode);
            if (!escape.empty()) put_instead(at, 1, escape);
        }
        at += static_cast<std::size_t>(length);
    }
    out.put(bytes.substr(run_from));
}

}  // namespace proctor
