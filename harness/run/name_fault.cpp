/*
 * Gives the first reason a test name fails, checking for a NUL byte before checking UTF-8
 * validity.
 */
#include "run/name_fault.hpp"

#include <proctor/utf8.hpp>

namespace proctor {

std::optional<std::string_view> name_fault(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return "holds a NUL byte";
    if (!is_valid_utf8(name)) return "is not valid UTF-8";
    return std::nullopt;
}

}  // namespace proctor
