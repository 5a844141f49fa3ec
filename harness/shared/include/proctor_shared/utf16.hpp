#pragma once

#include <proctor/required_standard.hpp>

#include <string>
#include <string_view>

namespace proctor::platform {

// Text for Windows calls, which take UTF-16. Each invalid UTF-8 sequence
// becomes U+FFFD, as to_utf8_lossy does, except the surrogates that
// from_utf16 keeps: those turn back into the same UTF-16 code unit, so that
// to_utf16(from_utf16(x)) == x for every x.
std::u16string to_utf16(std::string_view utf8);

// Text from Windows calls. An unpaired surrogate is kept in the generalized
// UTF-8 form (three bytes starting with ED A0..BF), which is not valid UTF-8:
// is_valid_utf8 of the result tells whether the UTF-16 was valid text.
std::string from_utf16(std::u16string_view utf16);

#ifdef _WIN32
// The same for wchar_t, which is one UTF-16 code unit on Windows.
std::wstring to_wide(std::string_view utf8);
std::string from_wide(std::wstring_view wide);
#endif

}  // namespace proctor::platform
