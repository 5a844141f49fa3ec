/*
 * POSIX versions of the operating-system layer: environment listing and name comparison, the
 * temporary directory, private directories, entry removal, file writing, the program's path and
 * random bytes. Failures become SystemError values built from errno and the path involved. The
 * open, write and getrandom calls are repeated when a signal interrupts them with EINTR.
 */
#include "intake/intake_os.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>


// POSIX leaves declaring environ to the program.
extern char** environ;

namespace intake {

EnvironmentEntries process_environment() {
    EnvironmentEntries entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const std::size_t equals = text.find('=');
        // An entry without '=' is skipped, and the split is at the first '=', so "A=b=c" becomes
        // name "A" and value "b=c".
        if (equals == std::string_view::npos) continue;
        entries.emplace_back(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return entries;
}

SystemError SystemError::from_os(int code, std::optional<std::filesystem::path> path) {
    return from_error_code(std::error_code(code, std::system_category()), std::move(path));
}

// POSIX names are compared exactly, so "Path" and "PATH" differ.
bool same_environment_name(std::string_view a, std::string_view b) { return a == b; }

const std::string_view temporary_directory_variable = "TMPDIR";

std::filesystem::path system_temporary_directory() {
    const char* configured = std::getenv(temporary_directory_variable.data());
    // A TMPDIR that is set but empty falls back to /tmp, just like an unset one.
    if (configured != nullptr && *configured != '\0') return configured;
    return "/tmp";
}

SystemStatus create_private_directory(const std::filesystem::path& path) {
    // Mode 0700, reduced by the umask, gives access to the owner only.
    if (::mkdir(path.c_str(), 0700) != 0) return SystemError::from_os(errno, path);
    return {};
}

SystemResult<bool> make_removable(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return SystemError::from_os(errno, path);
    // lstat does not follow links, so a link to a directory reports false and is removed as an
    // entry of its own.
    if (!S_ISDIR(info.st_mode)) return false;
    // Existing permission bits are kept and owner rwx is added, so 0500 becomes 0700.
    if ((info.st_mode & S_IRWXU) != S_IRWXU) (void)::chmod(path.c_str(), (info.st_mode & 07777) | S_IRWXU);
    return true;
}

// remove() unlinks, or takes a directory away when unlinking refuses one.
SystemStatus remove_entry(const std::filesystem::path& path) {
    if (std::remove(path.c_str()) != 0) return SystemError::from_os(errno, path);
    return {};
}

SystemStatus write_file(const std::filesystem::path& path, std::string_view bytes) {
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor out of children started while the file is open.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return SystemError::from_os(errno, path);
    SystemStatus status;
    while (!bytes.empty() && !status) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // A write of zero bytes is reported as EIO, so the loop cannot spin without progress.
        if (written <= 0) {
            status = SystemError::from_os(written < 0 ? errno : EIO, path);
        } else {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    // An error from an earlier write wins over a close error, and an EINTR from close is not
    // reported.
    if (::close(fd) != 0 && !status && errno != EINTR) status = SystemError::from_os(errno, path);
    return status;
}

SystemResult<std::filesystem::path> running_program_path() {
    std::error_code error;
    // The /proc/self/exe link names the running executable.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return SystemError::from_error_code(error, "/proc/self/exe");
    return path;
}

const std::string_view executable_suffix = "";

std::optional<std::uint64_t> os_random_u64() {
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t filled = 0;
    while (filled < sizeof value) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof value - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        // Short reads keep filling the remaining bytes, while an error other than EINTR, or zero
        // bytes, gives nothing.
        if (got <= 0) return std::nullopt;
        filled += static_cast<std::size_t>(got);
    }
    return value;
}

}  // namespace intake
