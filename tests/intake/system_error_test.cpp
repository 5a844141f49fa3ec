/*
 * Checks how SystemError::from_os sorts platform error codes into kinds, keeps the code and
 * renders itself, and how debug_quoted escapes text. The Windows cases use GetLastError codes and
 * only require a non-empty message with no trailing newline, since the system's text depends on
 * its language. Elsewhere the exact errno numbers and texts are compared.
 */
#include "intake/system_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace intake {
namespace {

#ifdef _WIN32
// Codes from GetLastError; the texts come from the system and vary with its language.
TEST(SystemError, WindowsCodesHaveTheirKindsAndTheSystemsText) {
    const struct {
        int code;
        SystemError::Kind kind;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, SystemError::Kind::not_found},
        {ERROR_PATH_NOT_FOUND, SystemError::Kind::not_found},
        {ERROR_ACCESS_DENIED, SystemError::Kind::permission_denied},
        {ERROR_ALREADY_EXISTS, SystemError::Kind::already_exists},
        {ERROR_FILE_EXISTS, SystemError::Kind::already_exists},
        {WSAEADDRINUSE, SystemError::Kind::address_in_use},
        {ERROR_INVALID_HANDLE, SystemError::Kind::other},
    };
    for (const auto& c : cases) {
        const SystemError error = SystemError::from_os(c.code, "C:\\x");
        EXPECT_EQ(error.kind, c.kind) << c.code;
        EXPECT_EQ(error.os_code, c.code);
        EXPECT_FALSE(error.message.empty()) << c.code;
        // A message ending in a line break would split the one-line debug rendering, so none may
        // end in one.
        EXPECT_NE(error.message.back(), '\n') << c.code;
    }
    // The path goes through debug_quoted, so the single backslash of C:\x appears doubled in the
    // rendering.
    EXPECT_TRUE(SystemError::from_os(ERROR_FILE_NOT_FOUND, "C:\\x").debug_rendering().ends_with(", path: \"C:\\\\x\" }"));
}
#else
TEST(SystemError, DebugRenderingShowsKindCodeMessageAndPath) {
    EXPECT_EQ(SystemError::from_os(ENOENT, "/tmp/x").debug_rendering(),
              "SystemError { kind: NotFound, code: 2, message: \"No such file or directory\", path: \"/tmp/x\" }");
    // Without a path the rendering ends after the message, with no path field at all.
    EXPECT_EQ(SystemError::from_os(EACCES).debug_rendering(),
              "SystemError { kind: PermissionDenied, code: 13, message: \"Permission denied\" }");
    EXPECT_EQ(SystemError::from_os(EEXIST).kind, SystemError::Kind::already_exists);
    EXPECT_EQ(SystemError::from_os(EADDRINUSE).kind, SystemError::Kind::address_in_use);
    // A code with no kind of its own maps to other.
    EXPECT_EQ(SystemError::from_os(EISDIR).kind, SystemError::Kind::other);
}
#endif

TEST(DebugQuoted, EscapesWhatWouldBeAmbiguous) {
    EXPECT_EQ(debug_quoted("plain /path"), "\"plain /path\"");
    // Quote and backslash get a backslash, newline and tab their short escapes, and other control
    // bytes such as 0x01 and 0x7f a two-digit hex escape.
    EXPECT_EQ(debug_quoted("a\"b\\c\nd\te\x01\x7f"), "\"a\\\"b\\\\c\\nd\\te\\x01\\x7f\"");
    // Bytes of a multi-byte UTF-8 character pass through unescaped.
    EXPECT_EQ(debug_quoted("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
}

}  // namespace
}  // namespace intake
