#pragma once

#include <proctor/required_standard.hpp>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace proctor {

// A value as failure messages show it:
//   bool                      true, false
//   integers                  42, -7 (signed char and unsigned char too)
//   floating point            the shortest text that reads back as the same value: 0.1, 1e+20, -inf, nan
//   char, char8_t             'a', '\n', '\'', '\x{ff}' for a byte beyond ASCII
//   wchar_t, char16_t, char32_t  U+00E9
//   strings                   "a \"b\"\n" (std::string, std::string_view, char arrays, const char*,
//                             and their char8_t forms), in the quoted form of test failure texts
//   null pointers             nullptr (also a null const char*)
//   other pointers            0x7ffc5e10
//   enumerations              their operator<< when they have one, else Type(value): Color(2)
//   std::optional             nullopt, optional(3)
//   std::pair, std::tuple     (1, "one")
//   types with an operator<<  what it writes
//   ranges and arrays         {1, 2, 3}; past 100 elements "..." and, when the size is known, "N more"
//   anything else             <value of type geometry::Point>
template <class T>
std::string value_text(const T& value);

namespace detail {

// Implemented in the harness; each appends to `text`.
void append_integer(std::string& text, long long value);
void append_integer(std::string& text, unsigned long long value);
void append_floating(std::string& text, float value);
void append_floating(std::string& text, double value);
void append_floating(std::string& text, long double value);
void append_quoted(std::string& text, std::string_view bytes);
void append_quoted_char(std::string& text, char value);
void append_code_unit(std::string& text, char32_t value);
void append_address(std::string& text, std::uintptr_t address);
void append_type_name(std::string& text, const std::type_info& type);
void append_streamed(std::string& text, void (*write)(std::ostream&, const void*), const void* value);

// Ranges show at most this many elements.
inline constexpr std::size_t shown_elements = 100;

template <class T, class... Options>
inline constexpr bool is_one_of = (std::is_same_v<T, Options> || ...);

template <class T>
inline constexpr bool is_character = is_one_of<std::remove_cv_t<T>, char, wchar_t, char8_t, char16_t, char32_t>;

// Pointers to and arrays of char or char8_t: read as text up to the first NUL.
template <class T>
inline constexpr bool is_text_pointer =
    std::is_pointer_v<T> && is_one_of<std::remove_cv_t<std::remove_pointer_t<T>>, char, char8_t>;
template <class T>
inline constexpr bool is_text_array =
    std::is_array_v<T> && std::rank_v<T> == 1 && is_one_of<std::remove_cv_t<std::remove_extent_t<T>>, char, char8_t>;

template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

template <class T>
inline constexpr bool is_tuple = false;
template <class... Ts>
inline constexpr bool is_tuple<std::tuple<Ts...>> = true;
template <class A, class B>
inline constexpr bool is_tuple<std::pair<A, B>> = true;

template <class T>
concept Streamable = requires(std::ostream& stream, const T& value) { stream << value; };

template <class T>
concept Iterable = requires(const T& value) {
    std::ranges::begin(value);
    std::ranges::end(value);
};

// An unscoped enumeration converts to an integer, so `stream << value` always
// compiles; the probe tells an operator<< of its own from that conversion: an
// exact match that only a non-template operator<< for the type itself beats.
namespace enum_probe {
struct NoOwnOperator {};
template <class E>
    requires std::is_enum_v<E>
NoOwnOperator operator<<(std::ostream&, const E&);

template <class E>
concept HasOwnStreamOperator = requires(std::ostream& stream, const E& value) {
    requires !std::is_same_v<decltype(stream << value), NoOwnOperator>;
};
}  // namespace enum_probe

template <class T>
void write_streamed(std::ostream& stream, const void* value) {
    stream << *static_cast<const T*>(value);
}

template <class T>
void append_value_text(std::string& text, const T& value);

// The text up to the first NUL; a text array holds none when it is full.
template <class T>
std::string_view text_bytes(const T& value) {
    if constexpr (std::is_array_v<T>) {
        constexpr std::size_t capacity = std::extent_v<T>;
        const char* first = reinterpret_cast<const char*>(value);
        const char* nul = std::char_traits<char>::find(first, capacity, '\0');
        return std::string_view(first, nul != nullptr ? static_cast<std::size_t>(nul - first) : capacity);
    } else {
        return std::string_view(reinterpret_cast<const char*>(value));
    }
}

template <class T>
void append_range(std::string& text, const T& range) {
    text += '{';
    std::size_t shown = 0;
    auto at = std::ranges::begin(range);
    const auto end = std::ranges::end(range);
    for (; at != end && shown < shown_elements; ++at, ++shown) {
        if (shown > 0) text += ", ";
        append_value_text(text, *at);
    }
    if (at != end) {
        text += ", ...";
        if constexpr (requires { std::ranges::size(range); }) {
            text += ' ';
            append_integer(text, static_cast<unsigned long long>(std::ranges::size(range) - shown));
            text += " more";
        }
    }
    text += '}';
}

template <class T>
void append_tuple(std::string& text, const T& tuple) {
    text += '(';
    std::apply(
        [&text](const auto&... elements) {
            const char* separator = "";
            [[maybe_unused]] const auto append = [&](const auto& element) {
                text += separator;
                separator = ", ";
                append_value_text(text, element);
            };
            (append(elements), ...);
        },
        tuple);
    text += ')';
}

template <class T>
void append_value_text(std::string& text, const T& value) {
    using Plain = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<Plain, bool>) {
        text += value ? "true" : "false";
    } else if constexpr (std::is_same_v<Plain, std::nullptr_t>) {
        text += "nullptr";
    } else if constexpr (is_one_of<Plain, char, char8_t>) {
        append_quoted_char(text, static_cast<char>(value));
    } else if constexpr (is_character<Plain>) {
        append_code_unit(text, static_cast<char32_t>(value));
    } else if constexpr (std::is_integral_v<Plain> && sizeof(Plain) <= sizeof(long long)) {
        if constexpr (std::is_signed_v<Plain>) {
            append_integer(text, static_cast<long long>(value));
        } else {
            append_integer(text, static_cast<unsigned long long>(value));
        }
    } else if constexpr (std::is_floating_point_v<Plain>) {
        append_floating(text, value);
    } else if constexpr (is_text_pointer<Plain>) {
        if (value == nullptr) {
            text += "nullptr";
        } else {
            append_quoted(text, text_bytes(value));
        }
    } else if constexpr (is_text_array<Plain>) {
        append_quoted(text, text_bytes(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        append_quoted(text, std::string_view(value));
    } else if constexpr (std::is_convertible_v<const T&, std::u8string_view>) {
        const std::u8string_view bytes(value);
        append_quoted(text, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } else if constexpr (std::is_enum_v<Plain>) {
        if constexpr (enum_probe::HasOwnStreamOperator<Plain>) {
            append_streamed(text, &write_streamed<T>, &value);
        } else {
            append_type_name(text, typeid(T));
            text += '(';
            // Unary plus: an underlying char type shows as a number.
            append_value_text(text, +static_cast<std::underlying_type_t<Plain>>(value));
            text += ')';
        }
    } else if constexpr (std::is_pointer_v<Plain>) {
        if (value == nullptr) {
            text += "nullptr";
        } else {
            append_address(text, reinterpret_cast<std::uintptr_t>(value));
        }
    } else if constexpr (std::is_same_v<Plain, std::nullopt_t>) {
        text += "nullopt";
    } else if constexpr (is_optional<Plain>) {
        if (!value) {
            text += "nullopt";
        } else {
            text += "optional(";
            append_value_text(text, *value);
            text += ')';
        }
    } else if constexpr (is_tuple<Plain>) {
        append_tuple(text, value);
    } else if constexpr (!std::is_array_v<Plain> && !std::is_member_pointer_v<Plain> && Streamable<T>) {
        // Arrays would stream as their address, member pointers as true or false.
        append_streamed(text, &write_streamed<T>, &value);
    } else if constexpr (Iterable<T>) {
        append_range(text, value);
    } else {
        text += "<value of type ";
        append_type_name(text, typeid(T));
        text += '>';
    }
}

}  // namespace detail

template <class T>
std::string value_text(const T& value) {
    std::string text;
    detail::append_value_text(text, value);
    return text;
}

}  // namespace proctor
