#include "utf8_check.hpp"

#include <cstddef>
#include <cstdint>

namespace tock {

// Each sequence is decoded and its code point judged, rather than its bytes
// compared with a table of ranges: the two ways fail differently, and the
// programs that judge tock use the other one.
bool is_valid_utf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        std::size_t continuations = 0;
        std::uint32_t code_point = 0;
        std::uint32_t shortest_form_from = 0;  // smaller code points have a shorter sequence
        if ((lead & 0xE0u) == 0xC0u) {
            continuations = 1;
            code_point = lead & 0x1Fu;
            shortest_form_from = 0x80;
        } else if ((lead & 0xF0u) == 0xE0u) {
            continuations = 2;
            code_point = lead & 0x0Fu;
            shortest_form_from = 0x800;
        } else if ((lead & 0xF8u) == 0xF0u) {
            continuations = 3;
            code_point = lead & 0x07u;
            shortest_form_from = 0x10000;
        } else {
            return false;  // a continuation byte where a sequence should start, or F8 to FF
        }
        if (bytes.size() - at <= continuations) return false;
        for (std::size_t i = 1; i <= continuations; ++i) {
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            if ((next & 0xC0u) != 0x80u) return false;
            code_point = (code_point << 6) | (next & 0x3Fu);
        }
        if (code_point < shortest_form_from || code_point > 0x10FFFF) return false;
        if (code_point >= 0xD800 && code_point <= 0xDFFF) return false;
        at += continuations + 1;
    }
    return true;
}

}  // namespace tock
