#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.hpp"

namespace tock {

inline constexpr std::size_t max_body_bytes = 64 * 1024;

// The body of an alarm, or why there is none.
struct BodyResult {
    std::string text;
    std::string error;  // empty when `text` is the body
};

// Positional words become one body, separated by single spaces.
std::string join_words(const std::vector<std::string>& words);

// Checks raw body bytes. The line ends at the end are not part of the body;
// what remains must be at most max_body_bytes, valid UTF-8 and not blank.
BodyResult checked_body(std::string bytes);

// Reads the body from where the request names and checks it.
BodyResult read_body(const BodySource& source);

}  // namespace tock
