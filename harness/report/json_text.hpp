#pragma once

#include <string_view>

#include "report/byte_sink.hpp"

namespace proctor {

// The inside of a JSON string for any bytes: made valid UTF-8 first (every
// invalid sequence becomes U+FFFD), then the quote, the backslash and the
// control characters escaped ("\n" and the like where JSON has a short form,
// "\u00XX" otherwise; DEL too). Allocates nothing.
void put_json_string_content(ByteSink& out, std::string_view bytes);

}  // namespace proctor
