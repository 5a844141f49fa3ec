/*
 * Implements the file calls over Win32 handles that sit behind C runtime descriptors. A file is
 * opened with CreateFileW and wrapped as a descriptor. Each later call turns the descriptor back
 * into its handle, so writes and resizes bypass the runtime's own position. Failures come back as
 * Win32 codes, which file_error turns into the harness's error.
 */
#include "platform/file.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <proctor_shared/utf16.hpp>

#include "platform/windows_error.hpp"

namespace proctor::platform {
namespace {

// For a descriptor that is not open, this yields INVALID_HANDLE_VALUE, which every caller checks
// first.
HANDLE handle_of(int fd) noexcept { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

// The handle is not inheritable, so child processes never hold the file open.
IoResult<int> open_file_for_writing(const std::string& path) {
    // CREATE_ALWAYS empties an existing file or creates a missing one; the sharing flags let other
    // processes read or write it while it stays open.
    const HANDLE file = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return last_windows_io_error();
    // From here the descriptor owns the handle, and close_file closes both; only on failure is the
    // handle closed by itself.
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
    // A missing directory on the path also means there is nothing left to remove.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return windows_io_error(error);
}

// Only a file on disk: the null device and consoles are character devices,
// pipes are pipes.
bool takes_positioned_writes(int fd) {
    const HANDLE handle = handle_of(fd);
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

// The handle is synchronous: WriteFile with an offset in the OVERLAPPED
// structure writes there and returns when it is done.
unsigned long write_all_at(int fd, std::uint64_t offset, std::string_view bytes) noexcept {
    const HANDLE handle = handle_of(fd);
    if (handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so a larger view goes out in pieces of 2^30 bytes; 3 GiB
        // takes three passes.
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        OVERLAPPED at{};
        // The 64-bit offset is split in two: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), chunk, &written, &at)) return GetLastError();
        // A success that wrote nothing would loop forever, so it is reported as a full disk.
        if (written == 0) return ERROR_DISK_FULL;
        bytes.remove_prefix(written);
        offset += written;
    }
    return 0;
}

unsigned long set_file_size(int fd, std::uint64_t size) noexcept {
    const HANDLE handle = handle_of(fd);
    if (handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end)) return GetLastError();
    return 0;
}

IoError file_error(unsigned long code) { return windows_io_error(code); }

std::string absolute_path(const std::string& path) {
    if (path.empty()) return path;
    const std::wstring wide = to_wide(path);
    std::wstring absolute(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(absolute.size()), absolute.data(), nullptr);
        if (length == 0) return path;
        // With enough room, the answer excludes the terminator. Otherwise it is the size needed,
        // terminator included: a 300-character result first answers 301, the buffer grows to 301,
        // and the second call answers 300.
        if (length < absolute.size()) {
            absolute.resize(length);
            return from_wide(absolute);
        }
        absolute.resize(length);  // too small: length is the size needed, terminator included
    }
}

}  // namespace proctor::platform
