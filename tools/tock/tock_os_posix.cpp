#include "tock_os.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tock {
namespace {

AppendFailure failure(AppendFailure::Step step, int code) { return AppendFailure{step, std::strerror(code)}; }

// Appends under a lock on the whole file that every tock takes, so that the
// last byte it reads is still the last when its bytes follow. A write that
// fails part way (a full disk) is taken back: the file ends as it was.
std::optional<AppendFailure> append_locked(int fd, std::string_view line) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    while (::fcntl(fd, F_SETLKW, &whole) != 0) {
        if (errno != EINTR) return failure(AppendFailure::Step::lock, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) return failure(AppendFailure::Step::read, errno);
    std::string bytes;
    if (info.st_size > 0) {
        char last = '\n';
        ssize_t got;
        do {
            got = ::pread(fd, &last, 1, info.st_size - 1);
        } while (got < 0 && errno == EINTR);
        if (got < 0) return failure(AppendFailure::Step::read, errno);
        if (last != '\n') bytes.push_back('\n');
    }
    bytes.append(line);
    for (std::string_view rest = bytes; !rest.empty();) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int code = written < 0 ? errno : EIO;
            if (rest.size() < bytes.size()) (void)::ftruncate(fd, info.st_size);
            return failure(AppendFailure::Step::write, code);
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

}  // namespace

void use_binary_streams() {}

std::vector<std::string> program_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::FILE* open_file(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

// O_APPEND puts every write at the end of the file as one step; reading is
// needed for the last byte.
std::optional<AppendFailure> append_line(const std::string& path, std::string_view line) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return failure(AppendFailure::Step::open, errno);
    std::optional<AppendFailure> result = append_locked(fd, line);
    // Closing releases the lock. On Linux the descriptor is released even when close() reports EINTR.
    if (::close(fd) != 0 && !result && errno != EINTR) result = failure(AppendFailure::Step::write, errno);
    return result;
}

}  // namespace tock
