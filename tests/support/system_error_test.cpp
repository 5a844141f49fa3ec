/*
 * Checks how SystemError renders itself for debugging and which Kind each errno maps to, and how
 * debug_quoted escapes text.
 */
#include "support/system_error.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace support {
namespace {

TEST(SystemError, DebugRenderingShowsKindCodeMessageAndPath) {
    // The path field appears only when a path is given, as the second expectation shows.
    EXPECT_EQ(SystemError::from_os(ENOENT, "/tmp/x").debug_rendering(),
              "SystemError { kind: NotFound, code: 2, message: \"No such file or directory\", path: \"/tmp/x\" }");
    EXPECT_EQ(SystemError::from_os(EACCES).debug_rendering(),
              "SystemError { kind: PermissionDenied, code: 13, message: \"Permission denied\" }");
    EXPECT_EQ(SystemError::from_os(EEXIST).kind, SystemError::Kind::already_exists);
    EXPECT_EQ(SystemError::from_os(EADDRINUSE).kind, SystemError::Kind::address_in_use);
    // EISDIR has no kind of its own, so it falls to other.
    EXPECT_EQ(SystemError::from_os(EISDIR).kind, SystemError::Kind::other);
}

TEST(DebugQuoted, EscapesWhatWouldBeAmbiguous) {
    EXPECT_EQ(debug_quoted("plain /path"), "\"plain /path\"");
    // Quotes, backslashes and control bytes, 0x7f included, are escaped, while the UTF-8 bytes of
    // the next case pass through unchanged.
    EXPECT_EQ(debug_quoted("a\"b\\c\nd\te\x01\x7f"), "\"a\\\"b\\\\c\\nd\\te\\x01\\x7f\"");
    EXPECT_EQ(debug_quoted("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
}

}  // namespace
}  // namespace support
