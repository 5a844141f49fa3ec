#include "tock_os.hpp"

#include <windows.h>

#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <shellapi.h>
#include <string>

namespace tock {
namespace {

// Unpaired surrogates become U+FFFD: the UTF-8 checks downstream then see text.
std::string narrow(const wchar_t* text, int length) {
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring widen(const std::string& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), size);
    return result;
}

// The system's text for an error code, without the line break it ends with.
std::string system_reason(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0) return "error " + std::to_string(code);
    std::string text = narrow(buffer, static_cast<int>(length));
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

AppendFailure last_failure(AppendFailure::Step step) { return AppendFailure{step, system_reason(GetLastError())}; }

// Every tock locks this one byte, far past any data, for the length of its
// append: a lock on the data itself would also turn away readers of the file.
OVERLAPPED append_lock_position() {
    OVERLAPPED position{};
    position.Offset = 0xFFFFFFFF;
    position.OffsetHigh = 0x7FFFFFFF;
    return position;
}

std::optional<AppendFailure> append_locked(HANDLE file, std::string_view line) {
    OVERLAPPED lock = append_lock_position();
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lock)) return last_failure(AppendFailure::Step::lock);
    std::optional<AppendFailure> result;
    std::string bytes;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        result = last_failure(AppendFailure::Step::read);
    } else if (size.QuadPart > 0) {
        OVERLAPPED last_position{};
        last_position.Offset = static_cast<DWORD>(size.QuadPart - 1);
        last_position.OffsetHigh = static_cast<DWORD>((size.QuadPart - 1) >> 32);
        char last = '\n';
        DWORD got = 0;
        if (!ReadFile(file, &last, 1, &got, &last_position)) result = last_failure(AppendFailure::Step::read);
        if (last != '\n') bytes.push_back('\n');
    }
    bytes.append(line);
    // A file opened for appending only writes at its end whatever the position; the
    // position "end of file" says so once more. A full disk refuses a write whole.
    for (std::string_view rest = bytes; !result && !rest.empty();) {
        OVERLAPPED end_of_file{};
        end_of_file.Offset = 0xFFFFFFFF;
        end_of_file.OffsetHigh = 0xFFFFFFFF;
        const DWORD chunk = rest.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest.size());
        DWORD written = 0;
        if (!WriteFile(file, rest.data(), chunk, &written, &end_of_file)) {
            result = last_failure(AppendFailure::Step::write);
        } else if (written == 0) {
            result = AppendFailure{AppendFailure::Step::write, system_reason(ERROR_WRITE_FAULT)};
        }
        rest.remove_prefix(written);
    }
    // Unlocked at once: a lock left to the closing of the handle may linger.
    OVERLAPPED unlock = append_lock_position();
    UnlockFileEx(file, 0, 1, 0, &unlock);
    return result;
}

}  // namespace

// Lines end in "\n" alone and bodies on standard input arrive byte for byte.
void use_binary_streams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// The C runtime's argv is in the ANSI code page: split the wide command line instead.
std::vector<std::string> program_arguments(int, char**) {
    int count = 0;
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> arguments(CommandLineToArgvW(GetCommandLineW(), &count),
                                                                     &LocalFree);
    std::vector<std::string> result;
    for (int i = 1; arguments != nullptr && i < count; ++i) {
        result.push_back(narrow(arguments.get()[i], static_cast<int>(std::wcslen(arguments.get()[i]))));
    }
    return result;
}

std::optional<std::string> environment_value(const char* name) {
    const wchar_t* value = _wgetenv(widen(name).c_str());
    if (value == nullptr) return std::nullopt;
    return narrow(value, static_cast<int>(std::wcslen(value)));
}

std::FILE* open_file(const std::string& path, const char* mode) {
    return _wfopen(widen(path).c_str(), widen(mode).c_str());
}

std::optional<AppendFailure> append_line(const std::string& path, std::string_view line) {
    const HANDLE file = CreateFileW(widen(path).c_str(), GENERIC_READ | FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return last_failure(AppendFailure::Step::open);
    std::optional<AppendFailure> result = append_locked(file, line);
    if (!CloseHandle(file) && !result) result = last_failure(AppendFailure::Step::write);
    return result;
}

}  // namespace tock
