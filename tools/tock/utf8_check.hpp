#pragma once

#include <string_view>

namespace tock {

// Whether the bytes are UTF-8 as the Unicode standard defines it: every code
// point in its shortest form, none above U+10FFFF, no surrogate (U+D800 to
// U+DFFF) and no sequence cut short.
bool is_valid_utf8(std::string_view bytes);

}  // namespace tock
