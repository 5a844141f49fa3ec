#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <proctor/test_entry.hpp>

#include "platform/fatal_signals.hpp"
#include "report/abrupt_ending.hpp"
#include "report/run_reporter.hpp"
#include "run/hang_watch.hpp"
#include "run/test_context.hpp"

namespace proctor {

// Blocks the calling thread for good: for a thread that must do nothing more
// while another one ends the process.
[[noreturn]] void wait_for_the_end();

// The process-wide "run in progress" state. While one is armed (from run start
// to the end of on_run_finish) a process that ends early first completes the
// run's report:
// - exit() or quick_exit(), called by a test, one of its threads or any other
//   thread: the tests that were running fail as a premature exit, the report
//   is finished, and the process ends with status 101 (never with the status
//   given, which could pass a failing run as a success);
// - a fatal signal (on Windows an unhandled exception or abort()): the tests
//   that were running fail as crashed, the report is finished, and the
//   process ends as the signal would have ended it.
// Finished means: a failed line per running test in the log, and in the
// writer's output what its format needs (the console's failure lines and
// summary, the JSON events, a complete JUnit document); a line on standard
// error names what ended the process and the test that did it when that is
// known (the thread that ended it captures into that test's buffer).
// - an interrupt (SIGTERM, SIGINT, SIGHUP; on Windows Ctrl-C, Ctrl-Break or
//   closing the console) whose watch is on: the tests that were running fail
//   as ended by it, the log, the JUnit file and a machine-read report (JSON,
//   JUnit) are finished, the console formats say nothing more, and the process
//   ends by the interrupt (see cleanup_on_interrupt.cpp);
// - a hang limit reached: the test that has run longer fails as hung, the
//   others running beside it as ended by the limit, the report is finished,
//   and the process ends with status 101 (a thread cannot be stopped).
// After a failed run has finished, exit() from a left-over thread still ends
// the process with status 101.
class RunInProgress {
public:
    // Arms the state on the coordinating thread; at most one at a time.
    // `report_fd` is where the writer's output goes.
    // With a `hang_limit`, a thread watches the running tests' times.
    RunInProgress(RunReporter& reporter, int report_fd, std::chrono::steady_clock::time_point start,
                  std::optional<std::chrono::seconds> hang_limit = std::nullopt);
    // Disarms, unless finish() did.
    ~RunInProgress();
    RunInProgress(const RunInProgress&) = delete;
    RunInProgress& operator=(const RunInProgress&) = delete;

    // Every report call and every change below happens inside an Update on the
    // coordinating thread, so that an ending never sees half a change and
    // never writes beside a report call. An Update begun while the process is
    // ending (also by an interrupt) waits for the end instead.
    class Update {
    public:
        explicit Update(RunInProgress& run);
        ~Update();
        Update(const Update&) = delete;
        Update& operator=(const Update&) = delete;
    };

    // A test has been announced and starts; `test` holds its captured output.
    void test_started(const TestEntry& entry, std::shared_ptr<TestContext> test);
    // A result of a test announced with test_started is being reported: gives
    // back the test's context (null for a test never announced).
    std::shared_ptr<TestContext> test_reported(const TestEntry& entry);
    // The run has finished, with or without success: disarms (inside the
    // Update of on_run_finish, so that no ending adds to a finished report).
    void finish(bool succeeded);

    // What the exit hooks and the fatal-signal callback call: completes the
    // report when a run is in progress; answers whether one was.
    static bool complete_report(std::string_view what, bool crash) noexcept;

    // Called once an interrupt has been received, before the process ends by
    // it, on a thread other than the coordinating one: waits for a report call
    // in progress to end (as complete_report does), so that no line is left
    // half written. Every Update begun after the interrupt arrived waits for
    // the end, so nothing more is reported.
    static void hold_for_interrupt() noexcept;

    // Called for an interrupt instead of hold_for_interrupt when the run's
    // documents are to be completed, on the interrupt's thread: the running
    // tests fail with `the run was ended by SIGTERM while the test ran` (the
    // request's name), the report is finished as described above. Returns;
    // the caller ends the process. Never returns when another ending (a crash,
    // exit(), the hang limit) is under way: that one ends the process.
    static void complete_for_interrupt(std::string_view request) noexcept;

    // How an ending words itself; see write_ending.
    struct EndingWords {
        std::string_view culprit;         // the failure of the test that ended the run
        std::string_view bystander;       // the failure of every other running test
        std::string_view run;             // what ended the run, when no test is named
        std::string_view culprit_notice;  // after "error: test `NAME`" on standard error
        std::string_view failure_type;    // the JUnit failure's type
        bool interrupted = false;         // the console formats say nothing more, nor standard error
    };

private:
    void write_ending(const EndingWords& words, const TestContext* culprit_test) noexcept;
    static void end_as_hung(const TestContext* hung, std::chrono::seconds limit) noexcept;

    RunReporter& reporter_;
    int report_fd_;
    std::chrono::steady_clock::time_point start_;
    std::unique_ptr<platform::ThreadCrashStack> crash_stack_;
    bool armed_ = false;
    // The tests announced and not yet reported, and their contexts, at the same index.
    std::vector<RunningTest> running_;
    std::vector<std::shared_ptr<TestContext>> tests_;
    std::uint64_t started_count_ = 0;
    std::unique_ptr<HangWatch> hang_watch_;
};

}  // namespace proctor
