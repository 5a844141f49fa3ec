#pragma once

#include <proctor/required_standard.hpp>

#include <string>
#include <string_view>

namespace proctor {

// Decodes bytes as UTF-8, replacing every invalid sequence with U+FFFD
// (one replacement per maximal invalid subpart, as the Unicode standard recommends).
std::string to_utf8_lossy(std::string_view bytes);

bool is_valid_utf8(std::string_view bytes);

}  // namespace proctor
