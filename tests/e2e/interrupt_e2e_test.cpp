// reminder_ingest stopped from outside while its tests' tools run: the tools
// are stopped, the sandboxes are removed, the log keeps exactly the lines
// already written and gets a failed line for each test that was running, the
// console gets nothing more, and the program ends as the interrupt requires.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

#include <proctor_shared/path_text.hpp>

#include "e2e_process.hpp"
#include "intake/child_process.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct InterruptCase {
    std::string name;
    int signal;                // POSIX: the signal sent to the program; Windows sends Ctrl-C
    bool tools_ignore_it;      // the tools ignore interrupts and must be killed
    std::string windows_skip;  // why the case cannot hold on Windows; empty when it can
    // The program starts with SIGINT ignored, as a shell starts a background
    // job, and is sent SIGINT first: it must go on ignoring it.
    bool starts_ignoring_sigint = false;
    // The signal goes to the program and then to its process group (the
    // program heads one), as GNU timeout sends it: the second one arrives
    // while the first is being handled.
    bool then_to_its_group = false;
};

#ifdef _WIN32
// Ctrl-C reaches every process on a console, and the test's own output is
// on pipes: the test program takes a console of its own (once) for the
// programs it starts to share, and ignores Ctrl-C itself from each start on
// (a program started while it ignores would inherit the ignoring). Standard
// handles stay where they were.
class ConsoleForInterrupts {
public:
    ConsoleForInterrupts() {
        static const bool allocated = [] {
            const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
            HANDLE saved[3];
            for (int i = 0; i < 3; ++i) saved[i] = GetStdHandle(kinds[i]);
            FreeConsole();
            const bool made = AllocConsole() != 0;
            for (int i = 0; i < 3; ++i) SetStdHandle(kinds[i], saved[i]);
            return made;
        }();
        ready_ = allocated;
        SetConsoleCtrlHandler(nullptr, FALSE);
    }
    bool ready() const { return ready_; }
    void program_started() { SetConsoleCtrlHandler(nullptr, TRUE); }
    void interrupt(const intake::ChildProcess&, int) { GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0); }
    void interrupt_group(const intake::ChildProcess& program, int signal) { interrupt(program, signal); }

private:
    bool ready_ = false;
};

intake::ExitStatus status_of_interrupt(int) { return intake::ExitStatus::exited(0xC000013AU); }

bool process_exists(long id) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

void kill_process(long id) {
    if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id))) {
        TerminateProcess(process, 1);
        CloseHandle(process);
    }
}

long process_id(const intake::ChildProcess& program) {
    return static_cast<long>(GetProcessId(reinterpret_cast<HANDLE>(program.id())));
}
#else
class ConsoleForInterrupts {
public:
    bool ready() const { return true; }
    void program_started() {}
    void interrupt(const intake::ChildProcess& program, int signal) { ::kill(static_cast<pid_t>(program.id()), signal); }
    void interrupt_group(const intake::ChildProcess& program, int signal) {
        ::kill(-static_cast<pid_t>(program.id()), signal);
    }
};

intake::ExitStatus status_of_interrupt(int signal) { return intake::ExitStatus::killed_by_signal(signal); }

// A process that has ended but not been reaped yet (a tool's child, left to
// whichever process reaps orphans) counts as gone.
bool process_exists(long id) {
    if (::kill(static_cast<pid_t>(id), 0) != 0 && errno == ESRCH) return false;
    const std::string stat = file_bytes("/proc/" + std::to_string(id) + "/stat");
    const std::size_t name_end = stat.rfind(')');
    return name_end == std::string::npos || stat.size() < name_end + 3 || stat[name_end + 2] != 'Z';
}

void kill_process(long id) { ::kill(static_cast<pid_t>(id), SIGKILL); }

long process_id(const intake::ChildProcess& program) { return static_cast<long>(program.id()); }

// SIGINT ignored in this process while it lives, so that a child started meanwhile inherits the ignoring.
class IgnoredSigint {
public:
    IgnoredSigint() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGINT, &ignore, &previous_);
    }
    ~IgnoredSigint() { ::sigaction(SIGINT, &previous_, nullptr); }
    IgnoredSigint(const IgnoredSigint&) = delete;
    IgnoredSigint& operator=(const IgnoredSigint&) = delete;

private:
    struct sigaction previous_ {};
};
#endif

void PrintTo(const InterruptCase& the_case, std::ostream* out) { *out << the_case.name; }

// Starts `program` (on POSIX with SIGINT ignored when `ignoring_sigint`),
// hands it to `while_running`, and collects how it ended and what it wrote.
ProgramRun run_interrupted(ConsoleForInterrupts& console, const fs::path& program,
                           const std::vector<std::string>& arguments, const EnvironmentEntries& environment,
                           bool ignoring_sigint, const std::function<void(const intake::ChildProcess&)>& while_running) {
#ifndef _WIN32
    std::optional<IgnoredSigint> ignoring;
    if (ignoring_sigint) ignoring.emplace();
#else
    (void)ignoring_sigint;
#endif
    auto started =
        intake::start_child(intake::ChildLaunch{proctor::path_to_utf8(program), arguments, environment, program});
#ifndef _WIN32
    ignoring.reset();
#endif
    if (!started) {
        ADD_FAILURE() << "cannot start " << program << ": " << started.error().debug_rendering();
        return {};
    }
    intake::StartedChild& child = started.value();
    console.program_started();
    child.input.close();
    ProgramRun run;
    std::thread out_reader([&] { child.output.read_to_end(run.out); });
    std::thread err_reader([&] { child.error.read_to_end(run.err); });
    while_running(child.process);
    out_reader.join();
    err_reader.join();
    const auto status = child.process.wait();
    EXPECT_TRUE(status.ok()) << status.error().debug_rendering();
    if (status) run.status = status.value();
    return run;
}

class InterruptedRun : public ::testing::TestWithParam<InterruptCase> {
protected:
    // The tools and the children they started have announced themselves, and
    // the log holds its one line: the moment to interrupt.
    bool ready() const {
        for (const char* announced : {"STDIN.pid", "FILE.pid", "STDIN.child.pid", "FILE.child.pid"}) {
            if (!fs::exists(records_ / announced)) return false;
        }
        return file_bytes(log_).find('\n') != std::string::npos;
    }

    long tool_id(const std::string& kind) const { return std::stol(file_bytes(records_ / (kind + ".pid"))); }

    ScratchDirectory scratch_;
    fs::path temporary_ = scratch_.directory("tmp");
    fs::path records_ = scratch_.directory("records");
    fs::path log_ = scratch_.path() / "run.log";
};

const InterruptCase interrupt_cases[] = {
    {"sigint", SIGINT, false, ""},
    {"sigterm", SIGTERM, false, "Windows has no SIGTERM to send"},
    // On Windows the tools get the Ctrl-C too: only tools that ignore it show that the program stops them.
    {"tools_that_ignore_interrupts", SIGTERM, true, ""},
    {"sigint_ignored_from_the_start_stays_ignored", SIGTERM, false, "Windows passes on no ignored signals", true},
    {"sigterm_to_the_program_then_its_group", SIGTERM, false, "Windows has no SIGTERM to send", false, true},
};

// Two tests hang in their tools, each of which has started a child, while the
// third test has passed and been logged.
TEST_P(InterruptedRun, StopsToolsRemovesSandboxesKeepsTheLog) {
    const InterruptCase& the_case = GetParam();
    if (!the_case.windows_skip.empty()) {
        if (auto reason = not_on_windows(the_case.windows_skip)) GTEST_SKIP() << *reason;
    }
    ConsoleForInterrupts console;
    ASSERT_TRUE(console.ready()) << "no console to send Ctrl-C through";
    const std::string before = tree_snapshot(temporary_);
    const EnvironmentEntries environment =
        e2e::with(minimal_environment(temporary_),
                  {{"PROCTOR_BIN_tock", FAKE_TOOL_PATH},
                   {"PROCTOR_TEST_THREADS", "3"},
                   {"FAKE_TOOL_RECORD_DIR", proctor::path_to_utf8(records_)},
                   {"FAKE_TOOL_STDIN_HANG", "1"},
                   {"FAKE_TOOL_FILE_HANG", "1"},
                   {"FAKE_TOOL_HANG_CHILD", "1"},
                   {"FAKE_TOOL_POSITIONAL_EXIT", "1"},
                   {"FAKE_TOOL_POSITIONAL_STDERR", "MSYS-mangled"},
                   {"FAKE_TOOL_IGNORE_INTERRUPTS", the_case.tools_ignore_it ? "1" : "0"}});
    bool was_ready = false;
    const ProgramRun run = run_interrupted(
        console, REMINDER_INGEST_PATH, {"--logfile", proctor::path_to_utf8(log_)}, environment,
        the_case.starts_ignoring_sigint, [&](const intake::ChildProcess& program) {
            // A guard against a hang, not a measure of speed.
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!ready() && std::chrono::steady_clock::now() < give_up) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            was_ready = ready();
            EXPECT_TRUE(was_ready) << "the tools never started";
            EXPECT_NE(tree_snapshot(temporary_), before) << "the running tests have their sandboxes";
            if (!was_ready) return kill_process(process_id(program));
            // Two pending signals arrive lowest number first: SIGINT would decide the status if it were taken.
            if (the_case.starts_ignoring_sigint) console.interrupt(program, SIGINT);
            console.interrupt(program, the_case.signal);
            if (the_case.then_to_its_group) console.interrupt_group(program, the_case.signal);
        });
    if (!was_ready) return;

    EXPECT_EQ(run.status, status_of_interrupt(the_case.signal)) << run.combined();
    EXPECT_EQ(tree_snapshot(temporary_), before) << "sandboxes stayed";
    for (const std::string kind : {"STDIN", "FILE", "STDIN.child", "FILE.child"}) {
        const long id = tool_id(kind);
        // A child that was killed is gone a moment later; the wait guards against a hang, it measures nothing.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (process_exists(id) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_FALSE(process_exists(id)) << kind << " tool " << id << " still runs";
        kill_process(id);
    }
    // The passed test's line, whole, then a failed line for each test that was
    // stopped, in the order they started; the console says nothing more.
#ifdef _WIN32
    const std::string request = "Ctrl-C";
#else
    const std::string request = the_case.signal == SIGINT ? "SIGINT" : "SIGTERM";
#endif
    const std::string stopped = "failed: the run was ended by " + request + " while the test ran ";
    EXPECT_EQ(file_bytes(log_), "ok positional_mangled_body_rejected\n" + stopped + "message_file_body_accepted\n" +
                                    stopped + "stdin_body_accepted\n");
    EXPECT_EQ(run.out, "\nrunning 3 tests\ntest positional_mangled_body_rejected ... ok\n");
    EXPECT_EQ(run.err, "warning: `--logfile` is deprecated");
}

// The harness's own part, in a program of its own: actions run latest first,
// a cancelled one never, and a test that returns after the interrupt is not
// reported. A second interrupt while the actions run does not cut them short;
// an action that does not return ends the process by the interrupt after the
// time the actions have, and the actions after it never run.
TEST(InterruptedHarness, RunsTheRegisteredActionsThenEndsByTheSignal) {
    struct Case {
        std::string last_action;
        std::string notes;
    };
    const Case cases[] = {
        {"", "third\nfirst\n"},
        {"interrupts_again", "interrupts_again\nthird\nfirst\n"},
        {"hangs", "hangs\n"},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        const fs::path notes = scratch.path() / "notes.txt";
        ConsoleForInterrupts console;
        ASSERT_TRUE(console.ready()) << "no console to send Ctrl-C through";
        EnvironmentEntries environment = minimal_environment(scratch.path());
        intake::set_environment_entry(environment, "INTERRUPT_FIXTURE_FILE", proctor::path_to_utf8(notes));
        intake::set_environment_entry(environment, "INTERRUPT_FIXTURE_SIGNAL", std::to_string(SIGTERM));
        intake::set_environment_entry(environment, "INTERRUPT_FIXTURE_LAST_ACTION", c.last_action);
        const ProgramRun run = run_interrupted(console, INTERRUPT_FIXTURE_PATH, {"--test-threads", "1"}, environment,
                                               false, [](const intake::ChildProcess&) {});
        EXPECT_EQ(run.status, status_of_interrupt(SIGTERM)) << c.last_action << "\n" << run.combined();
        EXPECT_EQ(file_bytes(notes), c.notes) << c.last_action;
        EXPECT_EQ(run.out, "\nrunning 2 tests\ntest passes ... ok\ntest registers_and_is_interrupted ... ");
        EXPECT_EQ(run.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRun, ::testing::ValuesIn(interrupt_cases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
