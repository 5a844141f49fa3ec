/*
 * Formats Windows error codes as the system's message followed by the code, and wraps that text in
 * the IoError values the harness reports.
 */
#include "platform/windows_error.hpp"

#include <windows.h>

#include <proctor_shared/utf16.hpp>

namespace proctor::platform {

std::string windows_error_text(unsigned long code) {
    wchar_t buffer[512];
    // Language 0 lets the system choose; a result of 0 means no message, so the fallback below is
    // used.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                                  static_cast<DWORD>(std::size(buffer)), nullptr);
    // System messages end with a line break.
    while (length > 0 && (buffer[length - 1] == L'\n' || buffer[length - 1] == L'\r' || buffer[length - 1] == L' ')) {
        --length;
    }
    // With no message, code 1234 reads "Unknown error 1234 (os error 1234)".
    std::string message = length > 0 ? from_wide(std::wstring_view(buffer, length))
                                     : "Unknown error " + std::to_string(code);
    return message + " (os error " + std::to_string(code) + ")";
}

IoError windows_io_error(unsigned long code) {
    return IoError{IoError::Kind::os, static_cast<int>(code), windows_error_text(code)};
}

IoError last_windows_io_error() { return windows_io_error(GetLastError()); }

}  // namespace proctor::platform
