#include "intake/child_process.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <mutex>

#include <proctor_shared/utf16.hpp>

#include "intake/windows_command_line.hpp"

namespace intake {
namespace {

using proctor::platform::to_wide;

// The exit code of a child that an interrupt of this process stopped: the code of an interrupted console program.
constexpr UINT stopped_exit_code = 0xC000013AU;  // STATUS_CONTROL_C_EXIT

HANDLE handle_of(PipeEnd::Handle handle) { return reinterpret_cast<HANDLE>(handle); }
PipeEnd::Handle pipe_handle(HANDLE handle) { return reinterpret_cast<PipeEnd::Handle>(handle); }

SystemError last_error(std::optional<std::filesystem::path> path = std::nullopt) {
    return SystemError::from_os(static_cast<int>(GetLastError()), std::move(path));
}

// A pipe whose ends are both not inheritable: [0] reads, [1] writes.
SystemResult<std::array<PipeEnd, 2>> make_pipe() {
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, nullptr, 0)) return last_error();
    return std::array<PipeEnd, 2>{PipeEnd(pipe_handle(read_end)), PipeEnd(pipe_handle(write_end))};
}

// An inheritable duplicate of one end, for a child to receive.
SystemResult<PipeEnd> inheritable_copy(const PipeEnd& end) {
    const HANDLE self = GetCurrentProcess();
    HANDLE copy = nullptr;
    if (!DuplicateHandle(self, handle_of(end.handle()), self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) return last_error();
    return PipeEnd(pipe_handle(copy));
}

// Held while a child's ends exist as inheritable handles. Not every system
// honours the handle list (Wine passes every inheritable handle on), so a
// child started from another thread meanwhile would keep this child's output
// pipes open, and their readers would wait for an end of file that never comes.
std::mutex& inheritable_ends_mutex() {
    static std::mutex mutex;
    return mutex;
}

// "NAME=value" entries, each ending in NUL, sorted by name without regard to
// case as Windows keeps them, the block ending in one more NUL.
std::wstring environment_block(const EnvironmentEntries& environment) {
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    entries.reserve(environment.size());
    for (const auto& [name, value] : environment) entries.emplace_back(to_wide(name), to_wide(value));
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return CompareStringOrdinal(a.first.data(), static_cast<int>(a.first.size()), b.first.data(),
                                    static_cast<int>(b.first.size()), TRUE) == CSTR_LESS_THAN;
    });
    std::wstring block;
    for (const auto& [name, value] : entries) {
        block += name;
        block += L'=';
        block += value;
        block += L'\0';
    }
    if (block.empty()) block += L'\0';  // an empty block still ends in two NULs
    block += L'\0';
    return block;
}

constexpr int start_attempts = 3;

// Names the handles a child may inherit; other inheritable handles of this
// process (those of children that other threads are starting) stay out.
class InheritedHandleList {
public:
    explicit InheritedHandleList(std::array<HANDLE, 3> handles) : handles_(handles) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        auto* list = attributes();
        initialized_ = InitializeProcThreadAttributeList(list, 1, 0, &size);
        ready_ = initialized_ && UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                                         sizeof(HANDLE) * handles_.size(), nullptr, nullptr);
    }
    ~InheritedHandleList() {
        if (initialized_) DeleteProcThreadAttributeList(attributes());
    }
    InheritedHandleList(const InheritedHandleList&) = delete;
    InheritedHandleList& operator=(const InheritedHandleList&) = delete;

    bool ready() const { return ready_; }
    LPPROC_THREAD_ATTRIBUTE_LIST attributes() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()); }

private:
    std::array<HANDLE, 3> handles_;
    std::vector<unsigned char> storage_;
    bool initialized_ = false;
    bool ready_ = false;
};

// The handles stay open until the stop is cancelled, so they name this child
// and its job throughout. The job holds what the child started too.
void stop_on_interrupt(const ChildProcess::Group& group) {
    const HANDLE process = reinterpret_cast<HANDLE>(group.process);
    if (group.job != ChildProcess::no_id) TerminateJobObject(reinterpret_cast<HANDLE>(group.job), stopped_exit_code);
    TerminateProcess(process, stopped_exit_code);
    WaitForSingleObject(process, INFINITE);
}

// A job object that holds the suspended child and, from the moment it runs,
// every process it starts; no_id when none can be made (the system refuses
// nested jobs, say), and the child then runs on its own.
ChildProcess::Id job_for(HANDLE suspended_child) {
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr) return ChildProcess::no_id;
    if (!AssignProcessToJobObject(job, suspended_child)) {
        CloseHandle(job);
        return ChildProcess::no_id;
    }
    return reinterpret_cast<ChildProcess::Id>(job);
}

}  // namespace

void PipeEnd::close() {
    if (is_open()) CloseHandle(handle_of(release()));
}

bool PipeEnd::read_to_end(std::string& into) {
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(handle_of(handle_), buffer, sizeof buffer, &got, nullptr)) {
            return GetLastError() == ERROR_BROKEN_PIPE;  // the writer closed its end: end of file
        }
        if (got == 0) return true;
        into.append(buffer, got);
    }
}

bool PipeEnd::write_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(handle_of(handle_), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

SystemResult<ExitStatus> ChildProcess::wait() {
    const HANDLE process = reinterpret_cast<HANDLE>(id_);
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) return last_error();
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code)) return last_error();
    stop_on_interrupt_.cancel();
    CloseHandle(process);
    id_ = no_id;
    if (job_ != no_id) CloseHandle(reinterpret_cast<HANDLE>(job_));
    job_ = no_id;
    return ExitStatus::exited(code);
}

SystemResult<StartedChild> start_child(const ChildLaunch& launch) {
    const auto command_line = windows_command_line(launch.program, launch.arguments);
    if (!command_line) {
        return SystemError{SystemError::Kind::other, std::nullopt,
                           "a program or argument holds a character that cannot be passed", launch.program};
    }

    std::array<PipeEnd, 2> input, output, error;
    for (auto* pipe : {&input, &output, &error}) {
        auto made = make_pipe();
        if (!made) return made.error();
        *pipe = std::move(made.value());
    }
    std::wstring wide_command_line = to_wide(*command_line);
    std::wstring environment = environment_block(launch.environment);
    InterruptCleanup<ChildProcess::Group> stop(stop_on_interrupt);
    PROCESS_INFORMATION started{};
    {
        // Inheritable copies of the child's ends exist only inside this block
        // (declared after the lock, they close before it is released), and
        // only the list below passes them on.
        const std::lock_guard lock(inheritable_ends_mutex());
        std::array<PipeEnd, 3> copies;
        const PipeEnd* const child_ends[] = {&input[0], &output[1], &error[1]};
        for (std::size_t i = 0; i < copies.size(); ++i) {
            auto copy = inheritable_copy(*child_ends[i]);
            if (!copy) return copy.error();
            copies[i] = std::move(copy.value());
        }
        const std::array<HANDLE, 3> inheritable{handle_of(copies[0].handle()), handle_of(copies[1].handle()),
                                                handle_of(copies[2].handle())};
        InheritedHandleList inherited(inheritable);
        if (!inherited.ready()) return last_error();

        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = inheritable[0];
        startup.StartupInfo.hStdOutput = inheritable[1];
        startup.StartupInfo.hStdError = inheritable[2];
        startup.lpAttributeList = inherited.attributes();
        // Wine answers ERROR_INTERNAL_ERROR, now and then under load, for a new
        // process that ended before its start-up was done: none of the program
        // has run then, so the start is tried again a few times.
        // An application name is started as it is: no search of the program's
        // directory, the current directory or PATH, and no ".exe" added.
        const wchar_t* const application = launch.executable ? launch.executable->c_str() : nullptr;
        for (int attempt = 1;; ++attempt) {
            // Suspended until it is in its job, so that nothing it starts escapes the job.
            if (CreateProcessW(application, wide_command_line.data(), nullptr, nullptr, TRUE,
                               CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED,
                               environment.data(), nullptr, &startup.StartupInfo, &started)) {
                break;
            }
            if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == start_attempts) return last_error(launch.program);
        }
    }
    const ChildProcess::Id job = job_for(started.hProcess);
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    const auto id = reinterpret_cast<ChildProcess::Id>(started.hProcess);
    stop.publish(ChildProcess::Group{id, job});
    // The child has its own copies of its ends; this process's close here.
    return StartedChild{ChildProcess(id, std::move(stop), job), std::move(input[1]), std::move(output[0]),
                        std::move(error[0])};
}

}  // namespace intake
