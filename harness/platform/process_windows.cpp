#include "platform/process.hpp"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <proctor_shared/utf16.hpp>
#include <proctor_shared/utf8.hpp>

#include "platform/terminal_pipe_name.hpp"
#include "platform/windows_error.hpp"

namespace proctor::platform {
namespace {

// Output goes out byte for byte, as on every other platform: the C runtime
// would otherwise turn each line feed written to standard output or standard
// error into a carriage return and a line feed.
[[maybe_unused]] const bool standard_streams_binary = [] {
    _setmode(stdout_fd, _O_BINARY);
    _setmode(stderr_fd, _O_BINARY);
    return true;
}();

std::vector<std::string> read_arguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(from_wide(wide[i]));
    LocalFree(wide);
    return arguments;
}

// The variable's value as UTF-8, which is not valid UTF-8 when the value is not valid UTF-16.
std::optional<std::string> read_variable(std::string_view name) {
    const std::wstring wide_name = to_wide(name);
    std::wstring value(64, L'\0');
    for (;;) {
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
        if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        if (length < value.size()) {
            value.resize(length);
            return from_wide(value);
        }
        value.resize(length);  // too small: length is the size needed, terminator included
    }
}

bool is_console(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

// The name of the file or pipe behind a handle, as the file system reports it.
std::optional<std::string> file_name_of(HANDLE handle) {
    constexpr DWORD name_bytes = 32768 * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + name_bytes);
    auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!GetFileInformationByHandleEx(handle, FileNameInfo, info, static_cast<DWORD>(buffer.size()))) {
        return std::nullopt;
    }
    return from_wide(std::wstring_view(info->FileName, info->FileNameLength / sizeof(wchar_t)));
}

// A console takes text, not bytes: what is written is shown as UTF-8.
IoStatus write_standard_stream(HANDLE console, std::string_view bytes) {
    std::wstring text = to_wide(bytes);
    std::wstring_view rest = text;
    while (!rest.empty()) {
        const DWORD chunk = rest.size() > 8192 ? 8192 : static_cast<DWORD>(rest.size());
        DWORD written = 0;
        if (!WriteConsoleW(console, rest.data(), chunk, &written, nullptr)) return last_windows_io_error();
        if (written == 0) return IoError::other("failed to write whole buffer");
        rest.remove_prefix(written);
    }
    return {};
}

}  // namespace

const std::vector<std::string>& process_arguments() {
    static const std::vector<std::string> arguments = read_arguments();
    return arguments;
}

std::optional<std::string> ProcessEnvironment::get(std::string_view name) const {
    auto value = read_variable(name);
    if (!value || !is_valid_utf8(*value)) return std::nullopt;
    return value;
}

bool ProcessEnvironment::is_set(std::string_view name) const { return read_variable(name).has_value(); }

IoStatus write_all(int fd, std::string_view bytes) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return IoError::from_os(EBADF);
    if (is_console(handle)) return write_standard_stream(handle, bytes);
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return last_windows_io_error();
        if (written == 0) return IoError::other("failed to write whole buffer");
        bytes.remove_prefix(written);
    }
    return {};
}

bool write_all_at_end(int fd, std::string_view bytes) noexcept {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return false;
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

std::uint64_t current_process_id() noexcept { return GetCurrentProcessId(); }

bool stdout_is_terminal() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    if (is_console(out)) return true;
    if (GetFileType(out) != FILE_TYPE_PIPE) return false;
    const auto name = file_name_of(out);
    return name && is_terminal_pipe_name(*name);
}

// Nothing to do: the C runtime keeps descriptors 0 to 2 for the standard
// streams, so a file opened later never takes their place.
void reserve_standard_descriptors() {}

// Windows has no broken-pipe signal: such a write fails with an error.
void catch_broken_pipe_signal() {}

}  // namespace proctor::platform
