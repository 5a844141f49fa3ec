#include "platform/file.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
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
