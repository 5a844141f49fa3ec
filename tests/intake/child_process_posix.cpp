#include "intake/child_process.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace intake {
namespace {

int fd_of(PipeEnd::Handle handle) { return static_cast<int>(handle); }

// A pipe whose two ends are close-on-exec and never one of the standard
// descriptors 0 to 2 (those may be closed in this process, and a pipe end that
// landed there would be hard to hand to a child as intended).
SystemResult<std::array<PipeEnd, 2>> make_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return SystemError::from_os(errno);
    std::array<PipeEnd, 2> ends{PipeEnd(fds[0]), PipeEnd(fds[1])};
    for (PipeEnd& end : ends) {
        if (end.handle() > 2) continue;
        const int moved = ::fcntl(fd_of(end.handle()), F_DUPFD_CLOEXEC, 3);
        if (moved < 0) return SystemError::from_os(errno);
        end = PipeEnd(moved);
    }
    return ends;
}

// Blocks SIGPIPE for the calling thread while it lives; a SIGPIPE raised by a
// write in the meantime is taken back before the old mask returns, so it is
// never delivered.
class PipeSignalBlock {
public:
    PipeSignalBlock() {
        sigemptyset(&pipe_signal_);
        sigaddset(&pipe_signal_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal_, &previous_mask_);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~PipeSignalBlock() {
        if (broken_ && !was_pending_) {
            const timespec no_wait{};
            while (sigtimedwait(&pipe_signal_, nullptr, &no_wait) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
    }
    PipeSignalBlock(const PipeSignalBlock&) = delete;
    PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;

    void note_broken_pipe() { broken_ = true; }

private:
    sigset_t pipe_signal_;
    sigset_t previous_mask_;
    bool was_pending_ = false;
    bool broken_ = false;
};

std::vector<std::string> environment_strings(const EnvironmentEntries& environment) {
    std::vector<std::string> strings;
    strings.reserve(environment.size());
    for (const auto& [name, value] : environment) strings.push_back(name + "=" + value);
    return strings;
}

std::vector<char*> null_terminated(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawn's attribute and file-action objects, destroyed on every path.
struct SpawnSettings {
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnSettings() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
};

// Killed rather than asked: the sandbox it works in is removed next, and a
// tool that took its time (or ignored the request) would write into it. The
// whole process group goes, so that what the child started (a wrapper
// script's commands) goes with it. The child is not reaped yet, so the
// group's id is still the child's.
void stop_on_interrupt(const ChildProcess::Group& group) {
    const pid_t pid = static_cast<pid_t>(group.process);
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void PipeEnd::close() {
    // On Linux the descriptor is released even when close() reports EINTR, so it is never retried.
    if (is_open()) ::close(fd_of(release()));
}

bool PipeEnd::read_to_end(std::string& into) {
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(fd_of(handle_), buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        into.append(buffer, static_cast<std::size_t>(got));
    }
}

bool PipeEnd::write_all(std::string_view bytes) {
    PipeSignalBlock block;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_of(handle_), bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written < 0 && errno == EPIPE) block.note_broken_pipe();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

SystemResult<ExitStatus> ChildProcess::wait() {
    // Waits for the end without reaping: the id stays the child's until the
    // interrupt's stop is cancelled (which, during an interrupt, never returns).
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(id_), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    stop_on_interrupt_.cancel();
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(static_cast<pid_t>(id_), &status, 0);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return SystemError::from_os(errno);
    id_ = no_id;
    if (WIFSIGNALED(status)) return ExitStatus::killed_by_signal(WTERMSIG(status));
    return ExitStatus::exited(static_cast<std::uint32_t>(WEXITSTATUS(status)));
}

SystemResult<StartedChild> start_child(const ChildLaunch& launch) {
    std::array<PipeEnd, 2> input, output, error;
    for (auto* pipe : {&input, &output, &error}) {
        auto made = make_pipe();
        if (!made) return made.error();
        *pipe = std::move(made.value());
    }

    SpawnSettings settings;
    // The child reads its input pipe's read end and writes the output pipes' write
    // ends as its standard streams; dup2 leaves those copies inheritable, while
    // every other end stays close-on-exec.
    posix_spawn_file_actions_adddup2(&settings.actions, fd_of(input[0].handle()), 0);
    posix_spawn_file_actions_adddup2(&settings.actions, fd_of(output[1].handle()), 1);
    posix_spawn_file_actions_adddup2(&settings.actions, fd_of(error[1].handle()), 2);
    // This process may ignore or block SIGPIPE for itself; the child starts with the defaults.
    sigset_t no_signals, pipe_signal;
    sigemptyset(&no_signals);
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    posix_spawnattr_setsigmask(&settings.attributes, &no_signals);
    posix_spawnattr_setsigdefault(&settings.attributes, &pipe_signal);
    // The child heads a process group of its own, which an interrupt ends whole.
    posix_spawnattr_setpgroup(&settings.attributes, 0);
    posix_spawnattr_setflags(&settings.attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<std::string> argument_strings;
    argument_strings.reserve(launch.arguments.size() + 1);
    argument_strings.push_back(launch.program);
    argument_strings.insert(argument_strings.end(), launch.arguments.begin(), launch.arguments.end());
    std::vector<char*> argv = null_terminated(argument_strings);
    std::vector<std::string> environment = environment_strings(launch.environment);
    std::vector<char*> envp = null_terminated(environment);

    InterruptCleanup<ChildProcess::Group> stop(stop_on_interrupt);
    pid_t pid = 0;
    const int status =
        launch.executable
            ? ::posix_spawn(&pid, launch.executable->c_str(), &settings.actions, &settings.attributes, argv.data(),
                            envp.data())
            : ::posix_spawnp(&pid, launch.program.c_str(), &settings.actions, &settings.attributes, argv.data(),
                             envp.data());
    if (status != 0) return SystemError::from_os(status, launch.program);
    stop.publish(ChildProcess::Group{pid});
    return StartedChild{ChildProcess(pid, std::move(stop)), std::move(input[1]), std::move(output[0]),
                        std::move(error[0])};
}

}  // namespace intake
