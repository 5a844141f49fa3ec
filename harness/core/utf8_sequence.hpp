#pragma once

#include <cstddef>
#include <string_view>

namespace proctor {

// The length of the valid UTF-8 sequence that starts at `at` (1 to 4), or the
// length of the maximal invalid subpart there (at least 1) negated. Reads
// only `bytes`; safe in a signal handler.
int utf8_sequence_length(std::string_view bytes, std::size_t at) noexcept;

}  // namespace proctor
