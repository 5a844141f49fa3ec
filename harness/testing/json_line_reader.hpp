#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace proctor::testing {

// A strict reader for one JSON text (RFC 8259: valid UTF-8, no raw control
// characters in strings, no leading zeros, no NaN, nothing after the value).
// Answers the members of the top-level object, string values decoded and
// other values as written; nullopt when the text is not a JSON object.
std::optional<std::map<std::string, std::string>> read_json_object(std::string_view text);

}  // namespace proctor::testing
