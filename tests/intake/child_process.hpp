#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "intake/exit_status.hpp"
#include "intake/intake_os.hpp"
#include "intake/interrupt_cleanup.hpp"
#include "intake/system_error.hpp"

namespace intake {

// Child processes with three pipes: the platform part behind a small interface.
// Every pipe end this process keeps is close-on-exec (not inheritable), so that
// children started at the same time from other threads never hold each other's
// pipe ends open.

// One owned end of a pipe; closed when destroyed.
class PipeEnd {
public:
    using Handle = std::intptr_t;
    static constexpr Handle no_handle = -1;

    PipeEnd() = default;
    explicit PipeEnd(Handle handle) : handle_(handle) {}
    PipeEnd(PipeEnd&& other) noexcept : handle_(other.release()) {}
    PipeEnd& operator=(PipeEnd&& other) noexcept {
        if (this != &other) {
            close();
            handle_ = other.release();
        }
        return *this;
    }
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    ~PipeEnd() { close(); }

    bool is_open() const { return handle_ != no_handle; }
    Handle handle() const { return handle_; }
    void close();

    // Reads until end of file. False when reading failed; what came before the
    // failure stays in `into`.
    bool read_to_end(std::string& into);

    // Writes all bytes; false when the reader has gone or writing failed. A
    // reader that has gone never ends this process (no SIGPIPE).
    bool write_all(std::string_view bytes);

private:
    Handle release() {
        const Handle handle = handle_;
        handle_ = no_handle;
        return handle;
    }
    Handle handle_ = no_handle;
};

// What to start: the program, its arguments after the program name, and its
// whole environment. With `executable` set, exactly that file is started and
// `program` is only the name the child gets as its first argument and an error
// names; without it, `program` is the file, searched on PATH when it names no
// directory.
struct ChildLaunch {
    std::string program;
    std::vector<std::string> arguments;
    EnvironmentEntries environment;
    std::optional<std::filesystem::path> executable = std::nullopt;
};

// A started child. Destroying one that was not waited for waits for it, so
// that no process is left behind unreaped. The child heads a group of its own
// (POSIX: a process group; Windows: a job object, where one can be made).
// Should this process be interrupted before the child has been waited for, the
// child and the rest of its group are killed (SIGKILL; on Windows the job or
// the child is terminated) and the child is waited for (POSIX reaps it), so
// that it is gone and writes nothing afterwards, and the process ends without
// waiting for the test.
class ChildProcess {
public:
    using Id = std::intptr_t;
    static constexpr Id no_id = -1;

    // What an interrupt stops: the child, and on Windows the job object it
    // runs in (no_id when it runs in none). On POSIX the group's id is the child's.
    struct Group {
        Id process = no_id;
        Id job = no_id;
    };

    ChildProcess(Id id, InterruptCleanup<Group> stop_on_interrupt, Id job = no_id)
        : id_(id), job_(job), stop_on_interrupt_(std::move(stop_on_interrupt)) {}
    ChildProcess(ChildProcess&& other) noexcept
        : id_(other.id_), job_(other.job_), stop_on_interrupt_(std::move(other.stop_on_interrupt_)) {
        other.id_ = no_id;
        other.job_ = no_id;
    }
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (id_ != no_id) (void)wait();
    }

    // Waits without a time limit for the child to end.
    SystemResult<ExitStatus> wait();

    // The process id on POSIX, the process handle on Windows; valid until the child has been waited for.
    Id id() const { return id_; }

private:
    Id id_;
    Id job_;  // Windows: the job object the child runs in, closed once the child has been waited for
    // Cancelled before the child's id is released, so that an interrupt never
    // stops another process that has since been given the same id.
    InterruptCleanup<Group> stop_on_interrupt_;
};

struct StartedChild {
    ChildProcess process;
    PipeEnd input;   // the child's standard input
    PipeEnd output;  // the child's standard output
    PipeEnd error;   // the child's standard error
};

// Starts the child with its three standard streams on fresh pipes. An error
// carries the program as its path.
SystemResult<StartedChild> start_child(const ChildLaunch& launch);

}  // namespace intake
