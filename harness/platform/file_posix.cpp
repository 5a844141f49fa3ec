#include "platform/file.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace proctor::platform {

IoResult<int> open_file_for_writing(const std::string& path) {
    while (true) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EINTR) return IoError::from_os(errno);
    }
}

// close() is not retried on EINTR: on Linux the descriptor is released either way.
void close_file(int fd) { ::close(fd); }

IoStatus remove_file(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return IoError::from_os(errno);
}

bool takes_positioned_writes(int fd) { return ::lseek(fd, 0, SEEK_CUR) != static_cast<off_t>(-1); }

unsigned long write_all_at(int fd, std::uint64_t offset, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return static_cast<unsigned long>(errno);
        }
        // No progress: the device takes no more (as write() answers on a full one).
        if (written == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
    return 0;
}

unsigned long set_file_size(int fd, std::uint64_t size) noexcept {
    while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        if (errno != EINTR) return static_cast<unsigned long>(errno);
    }
    return 0;
}

IoError file_error(unsigned long code) { return IoError::from_os(static_cast<int>(code)); }

std::string absolute_path(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    // getcwd with a null buffer allocates one as large as the path needs.
    const std::unique_ptr<char, decltype(&std::free)> directory(::getcwd(nullptr, 0), &std::free);
    if (directory == nullptr) return path;
    std::string absolute = directory.get();
    if (absolute.empty() || absolute.back() != '/') absolute.push_back('/');
    return absolute + path;
}

}  // namespace proctor::platform
