#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace proctor {

// The whole help text; `program` is the program path as it was given.
std::string help_text(std::string_view program);

// One option row: the names and hint in a 24-column field, then the
// description wrapped at 54 characters, continuation lines indented by 24.
// Each source line of the description starts a new output line.
std::string help_row(std::string_view names_and_hint, const std::vector<std::string>& description_lines);

}  // namespace proctor
