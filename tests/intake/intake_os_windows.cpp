#include "intake/intake_os.hpp"

#include <windows.h>

#include <bcrypt.h>

#include <proctor_shared/utf16.hpp>

namespace intake {
namespace {

using proctor::platform::from_wide;
using proctor::platform::to_wide;

SystemError::Kind kind_of(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return SystemError::Kind::not_found;
        case ERROR_ACCESS_DENIED: return SystemError::Kind::permission_denied;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS: return SystemError::Kind::already_exists;
        case WSAEADDRINUSE: return SystemError::Kind::address_in_use;
        default: return SystemError::Kind::other;
    }
}

// The system's text for the code, without the line break it ends with.
std::string message_of(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0) return "Unknown error " + std::to_string(code);
    std::wstring text(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return from_wide(text);
}

SystemError last_error(const std::filesystem::path& path) { return SystemError::from_os(static_cast<int>(GetLastError()), path); }

}  // namespace

// The C++ library of this toolchain reads Windows error codes as errno values:
// kind and text come from the system instead.
SystemError SystemError::from_os(int code, std::optional<std::filesystem::path> path) {
    const auto error = static_cast<DWORD>(code);
    return SystemError{kind_of(error), code, message_of(error), std::move(path)};
}

// Entries whose names start with "=" (the current directory of each drive)
// are kept: children rely on them too.
EnvironmentEntries process_environment() {
    EnvironmentEntries entries;
    wchar_t* const block = GetEnvironmentStringsW();
    if (block == nullptr) return entries;
    for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        const std::wstring_view text = entry;
        const std::size_t equals = text.find(L'=', 1);
        if (equals == std::wstring_view::npos) continue;
        entries.emplace_back(from_wide(text.substr(0, equals)), from_wide(text.substr(equals + 1)));
    }
    FreeEnvironmentStringsW(block);
    return entries;
}

// Windows compares variable names by their upper-case forms, whatever the locale.
bool same_environment_name(std::string_view a, std::string_view b) {
    const std::wstring wide_a = to_wide(a), wide_b = to_wide(b);
    return CompareStringOrdinal(wide_a.data(), static_cast<int>(wide_a.size()), wide_b.data(),
                                static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

// GetTempPathW reads TMP, then TEMP, then USERPROFILE.
const std::string_view temporary_directory_variable = "TMP";

std::filesystem::path system_temporary_directory() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) return std::filesystem::path(L"C:\\Windows\\Temp");
    std::wstring path(buffer, length);
    if (path.size() > 3 && path.back() == L'\\') path.pop_back();  // keep "C:\" whole
    return std::filesystem::path(path);
}

// The temporary directory lies in the user's profile, whose access rules the
// new directory inherits.
SystemStatus create_private_directory(const std::filesystem::path& path) {
    if (!CreateDirectoryW(path.c_str(), nullptr)) return last_error(path);
    return {};
}

SystemResult<bool> make_removable(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return last_error(path);
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        (void)SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    // A symbolic link or junction to a directory is a reparse point: it goes by itself.
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// A directory, or a link to one, goes with RemoveDirectoryW; that takes the link, never its target.
SystemStatus remove_entry(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return last_error(path);
    const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? RemoveDirectoryW(path.c_str())
                                                                       : DeleteFileW(path.c_str());
    if (!removed) return last_error(path);
    return {};
}

SystemStatus write_file(const std::filesystem::path& path, std::string_view bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return last_error(path);
    SystemStatus status;
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) {
            status = last_error(path);
            break;
        }
        bytes.remove_prefix(written);
    }
    if (!CloseHandle(file) && !status) status = last_error(path);
    return status;
}

SystemResult<std::filesystem::path> running_program_path() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return SystemError::from_os(static_cast<int>(GetLastError()));
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        buffer.resize(buffer.size() * 2);  // cut off: try again with more room
    }
}

const std::string_view executable_suffix = ".exe";

std::optional<std::uint64_t> os_random_u64() {
    std::uint64_t value = 0;
    if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value,
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
        return std::nullopt;
    }
    return value;
}

}  // namespace intake
