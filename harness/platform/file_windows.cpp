#include "platform/file.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <proctor/utf16.hpp>

#include "platform/windows_error.hpp"

namespace proctor::platform {

// The handle is not inheritable, so child processes never hold the file open.
IoResult<int> open_file_for_writing(const std::string& path) {
    const HANDLE file = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return last_windows_io_error();
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(file);
        return IoError::other("no file descriptor left for the file");
    }
    return fd;
}

void close_file(int fd) { _close(fd); }

IoStatus remove_file(const std::string& path) {
    if (DeleteFileW(to_wide(path).c_str())) return {};
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return windows_io_error(error);
}

std::string absolute_path(const std::string& path) {
    if (path.empty()) return path;
    const std::wstring wide = to_wide(path);
    std::wstring absolute(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(absolute.size()), absolute.data(), nullptr);
        if (length == 0) return path;
        if (length < absolute.size()) {
            absolute.resize(length);
            return from_wide(absolute);
        }
        absolute.resize(length);  // too small: length is the size needed, terminator included
    }
}

}  // namespace proctor::platform
