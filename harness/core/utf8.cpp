/*
 * Validates UTF-8 one sequence at a time: utf8_sequence_length judges the sequence at one
 * position, and the two public functions walk a string with it, one copying valid sequences and
 * putting a replacement for each invalid part, the other stopping at the first invalid part. An
 * invalid part is maximal, so a truncated sequence costs one replacement while each stray byte
 * costs its own.
 */
#include <proctor_shared/utf8.hpp>

#include "core/utf8_sequence.hpp"

namespace proctor {
namespace {

// The UTF-8 bytes of U+FFFD, the Unicode replacement character.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

}  // namespace

int utf8_sequence_length(std::string_view bytes, std::size_t at) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;

    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0, C1 and bytes above F4 can start no valid sequence, so they fall to -1 below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range narrows: E0 needs A0 or more, barring overlong forms; ED
        // allows up to 9F, barring surrogates.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs 90 or more, barring overlong forms; F4 allows up to 8F, barring values above
        // U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }

    for (int i = 1; i < length; ++i) {
        const std::size_t index = at + static_cast<std::size_t>(i);
        // A sequence cut short is invalid over the bytes seen: E2 82 at the end returns -2, one
        // replacement.
        if (index >= bytes.size()) return -i;
        const unsigned char continuation = byte(index);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        // A bad byte ends the invalid part before it: E2 then z returns -1, and z is read again as
        // its own sequence.
        if (continuation < min || continuation > max) return -i;
    }
    return length;
}

std::string to_utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const int length = utf8_sequence_length(bytes, at);
        if (length > 0) {
            text.append(bytes.substr(at, static_cast<std::size_t>(length)));
            at += static_cast<std::size_t>(length);
        } else {
            text.append(replacement);
            at += static_cast<std::size_t>(-length);
        }
    }
    return text;
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const int length = utf8_sequence_length(bytes, at);
        if (length < 0) return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace proctor
