/*
 * Checks the Windows process helpers against real state: environment variables set through the
 * wide API, the command-line argument list, and write_all over an anonymous pipe wrapped in a C
 * runtime descriptor.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include "platform/process.hpp"

namespace proctor::platform {
namespace {

TEST(WindowsProcessEnvironment, ReadsUtf16ValuesAndTreatsInvalidOnesAsNotText) {
    // 0xD800 with no low surrogate after it is invalid UTF-16, so the value converts to invalid
    // UTF-8: get drops it, is_set still sees it.
    const wchar_t lone_surrogate[] = {L'x', static_cast<wchar_t>(0xD800), L'\0'};
    ASSERT_TRUE(SetEnvironmentVariableW(L"PROCTOR_WINDOWS_TEST_TEXT", L"caf\u00E9"));
    ASSERT_TRUE(SetEnvironmentVariableW(L"PROCTOR_WINDOWS_TEST_BROKEN", lone_surrogate));
    ASSERT_TRUE(SetEnvironmentVariableW(L"PROCTOR_WINDOWS_TEST_EMPTY", L""));
    const ProcessEnvironment environment;

    // U+00E9 becomes the two UTF-8 bytes C3 A9.
    EXPECT_EQ(environment.get("PROCTOR_WINDOWS_TEST_TEXT"), "caf\xC3\xA9");
    EXPECT_EQ(environment.get("proctor_windows_test_text"), "caf\xC3\xA9");  // names ignore case
    EXPECT_EQ(environment.get("PROCTOR_WINDOWS_TEST_BROKEN"), std::nullopt);
    EXPECT_TRUE(environment.is_set("PROCTOR_WINDOWS_TEST_BROKEN"));
    EXPECT_EQ(environment.get("PROCTOR_WINDOWS_TEST_EMPTY"), "");
    EXPECT_TRUE(environment.is_set("PROCTOR_WINDOWS_TEST_EMPTY"));
    EXPECT_EQ(environment.get("PROCTOR_WINDOWS_TEST_UNSET"), std::nullopt);
    EXPECT_FALSE(environment.is_set("PROCTOR_WINDOWS_TEST_UNSET"));

    // Longer than the 64-character first buffer, so read_variable must grow it and ask again.
    const std::wstring long_value(5000, L'v');
    ASSERT_TRUE(SetEnvironmentVariableW(L"PROCTOR_WINDOWS_TEST_TEXT", long_value.c_str()));
    EXPECT_EQ(environment.get("PROCTOR_WINDOWS_TEST_TEXT"), std::string(5000, 'v'));
}

TEST(WindowsProcessArguments, StartWithTheProgramPath) {
    ASSERT_FALSE(process_arguments().empty());
    EXPECT_TRUE(process_arguments().front().ends_with(".exe")) << process_arguments().front();
}

// Line feeds are not turned into CR LF, and a closed reader is an error, not a crash.
TEST(WindowsWriteAll, WritesBytesUnchangedAndReportsABrokenPipe) {
    HANDLE read_end = nullptr, write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
    // write_end now belongs to the descriptor; a pipe is no console, so write_all takes its
    // WriteFile path.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(write_end), _O_WRONLY | _O_BINARY);
    ASSERT_GE(fd, 0);

    // Length given, as the embedded NUL would end the literal early.
    const std::string bytes("one\ntwo\r\n\0\xFF", 11);
    EXPECT_EQ(write_all(fd, bytes), std::nullopt);
    std::string received(64, '\0');
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(read_end, received.data(), static_cast<DWORD>(received.size()), &read, nullptr));
    received.resize(read);
    EXPECT_EQ(received, bytes);

    // With no reader left, the next write fails and must come back as an OS error.
    CloseHandle(read_end);
    const IoStatus broken = write_all(fd, "more");
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(broken->kind, IoError::Kind::os);
    EXPECT_NE(broken->description.find("(os error"), std::string::npos) << broken->description;
    _close(fd);
}

}  // namespace
}  // namespace proctor::platform
