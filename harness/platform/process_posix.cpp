/*
 * POSIX side of the process helpers: arguments are captured before main into a lazily built
 * vector, environment lookups go to getenv on each call, the writers loop over write() until every
 * byte is out, and start-up helpers fill closed standard descriptors and catch SIGPIPE.
 */
#include "platform/process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <proctor_shared/utf8.hpp>

namespace proctor::platform {
namespace {

std::vector<std::string>& stored_arguments() {
    // Built on first call, so it exists when capture_arguments runs before main.
    static std::vector<std::string> arguments;
    return arguments;
}

// glibc hands argc and argv to the functions in .init_array, so the arguments
// are available without the program's main having to pass them on.
void capture_arguments(int argc, char** argv, char**) {
    auto& arguments = stored_arguments();
    arguments.clear();
    for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
}

[[gnu::used, gnu::section(".init_array")]] void (*const capture_arguments_at_start)(int, char**, char**) =
    &capture_arguments;

}  // namespace

const std::vector<std::string>& process_arguments() { return stored_arguments(); }

std::optional<std::string> ProcessEnvironment::get(std::string_view name) const {
    // The copy gives getenv the NUL-terminated name a string_view does not promise.
    const char* value = std::getenv(std::string(name).c_str());
    // Invalid UTF-8 reads as absent here, while is_set still reports the variable.
    if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

bool ProcessEnvironment::is_set(std::string_view name) const {
    return std::getenv(std::string(name).c_str()) != nullptr;
}

IoStatus write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return IoError::from_os(errno);
        }
        // Zero bytes written would loop forever, so it counts as a failure.
        if (written == 0) return IoError::other("failed to write whole buffer");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

bool write_all_at_end(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        // No IoError is built on failure, so nothing here allocates.
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::uint64_t current_process_id() noexcept { return static_cast<std::uint64_t>(::getpid()); }

bool stdout_is_terminal() { return ::isatty(stdout_fd) == 1; }

void reserve_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int placeholder = ::open("/dev/null", O_RDONLY);
        // open takes the lowest free number, so it usually lands on fd itself and must then stay
        // open; it is moved only when it got another number.
        if (placeholder >= 0 && placeholder != fd) {
            ::dup2(placeholder, fd);
            ::close(placeholder);
        }
    }
}

namespace {

// That the signal is caught is all that is needed: the write then fails with EPIPE.
void on_broken_pipe(int) {}

}  // namespace

void catch_broken_pipe_signal() {
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) != 0) return;
    // With SA_SIGINFO set the handler sits in sa_sigaction, so sa_handler cannot be compared.
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = on_broken_pipe;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace proctor::platform
