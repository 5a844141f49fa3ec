#pragma once

#include <string>
#include <string_view>

namespace proctor {

// The text in double quotes with backslash escapes for quotes, backslashes and
// characters that do not print: "a\"b\n\u{1b}". Invalid UTF-8 shows as U+FFFD.
std::string quoted_text(std::string_view text);

}  // namespace proctor
