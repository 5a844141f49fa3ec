#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace proctor {

// A place in the source as reports name it: "FILE:LINE:COLUMN".
inline std::string source_place(std::string_view file, std::uint64_t line, std::uint64_t column) {
    return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace proctor
