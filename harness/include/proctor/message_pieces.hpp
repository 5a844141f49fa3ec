#pragma once

#include <proctor/required_standard.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include <proctor/value_text.hpp>

namespace proctor::detail {

// The pieces of a message given as several values, as skip() takes them:
// each piece that is text (std::string, std::string_view, a char array or
// const char*, and their char8_t forms) is appended as it is, every other
// value as value_text shows it (a null const char* too: nullptr).
//   append_message_pieces(text, "row ", 3, ": ", std::string("abc"))  appends  row 3: abc
template <class T>
void append_message_piece(std::string& text, const T& piece) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
        text += "nullptr";
    } else if constexpr (is_text_pointer<T>) {
        if (piece == nullptr) {
            text += "nullptr";
        } else {
            text += text_bytes(piece);
        }
    } else if constexpr (is_text_array<T>) {
        text += text_bytes(piece);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        text += std::string_view(piece);
    } else if constexpr (std::is_convertible_v<const T&, std::u8string_view>) {
        const std::u8string_view bytes(piece);
        text.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    } else {
        append_value_text(text, piece);
    }
}

template <class... Pieces>
void append_message_pieces(std::string& text, const Pieces&... pieces) {
    (append_message_piece(text, pieces), ...);
}

template <class... Pieces>
std::string message_text(const Pieces&... pieces) {
    std::string text;
    append_message_pieces(text, pieces...);
    return text;
}

}  // namespace proctor::detail
