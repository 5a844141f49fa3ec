#include "run/run_in_progress.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/exit_hooks.hpp"
#include "platform/interrupt_signals.hpp"
#include "platform/process.hpp"
#include "report/byte_sink.hpp"
#include "run/current_test.hpp"
#include "run/interrupt_response.hpp"

namespace proctor {
namespace {

// A run that a test ended early failed.
constexpr int premature_exit_status = 101;

// How long an ending waits for the coordinating thread to finish a report call
// before it writes anyway (a call blocked on a full pipe never finishes).
constexpr int update_wait_milliseconds = 2000;

// The state an ending reads. Exit hooks and signal handlers only use atomics
// and thread_locals without destructors (see current_test.cpp).
std::atomic<RunInProgress*> armed_run{nullptr};
// Set while the coordinating thread changes the state or writes the report.
std::atomic<bool> updating{false};
// Set by the first thread that ends the process during a run; any later one waits for the end.
std::atomic<bool> ending_started{false};
// A failed run has finished: no exit() may end the process with another status now.
std::atomic<bool> failed_run_finished{false};
// The process the run belongs to: a child that a test forked shares the hooks
// and the report's descriptors, and must leave both alone.
std::atomic<std::uint64_t> run_process_id{0};
thread_local bool on_coordinating_thread = false;
thread_local bool ending_on_this_thread = false;

// A text of fixed room, for a signal handler; what does not fit is cut off.
class FixedText final : public ByteSink {
public:
    void put(std::string_view bytes) override {
        const std::size_t taken = std::min(bytes.size(), sizeof text_ - length_);
        bytes.copy(text_ + length_, taken);
        length_ += taken;
    }
    std::string_view view() const { return std::string_view(text_, length_); }

private:
    char text_[512];
    std::size_t length_ = 0;
};

// "signal SIGSEGV (...)" as it stands; "exit()" as "exit() was called (premature exit)".
void put_what(ByteSink& out, std::string_view what, bool crash) {
    out.put(what);
    if (!crash) out.put(" was called (premature exit)");
}

bool in_run_process() noexcept { return platform::current_process_id() == run_process_id.load(); }

void end_early(std::string_view what) {
    if (!in_run_process() || (armed_run.load() == nullptr && !failed_run_finished.load())) return;
    // What tests printed through C stdio goes out first, as exit() would have flushed it.
    std::fflush(nullptr);
    if (RunInProgress::complete_report(what, false) || failed_run_finished.load()) {
        std::_Exit(premature_exit_status);
    }
}

void on_exit_during_run() { end_early("exit()"); }
void on_quick_exit_during_run() { end_early("quick_exit()"); }

void on_fatal_signal(const platform::FatalSignal& signal) noexcept {
    (void)RunInProgress::complete_report(signal.description, true);
}

}  // namespace

void wait_for_the_end() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

RunInProgress::RunInProgress(RunReporter& reporter, int report_fd, std::chrono::steady_clock::time_point start,
                             std::optional<std::chrono::seconds> hang_limit)
    : reporter_(reporter), report_fd_(report_fd), start_(start) {
    // Registered when the first run starts, after whatever the program set up
    // before, so that they run before any of that is torn down.
    static const bool hooks_registered = [] {
        platform::call_at_process_exit(on_exit_during_run, on_quick_exit_during_run);
        return true;
    }();
    (void)hooks_registered;
    on_coordinating_thread = true;
    ending_started.store(false);
    failed_run_finished.store(false);
    run_process_id.store(platform::current_process_id());
    crash_stack_ = std::make_unique<platform::ThreadCrashStack>();
    armed_ = true;
    armed_run.store(this);
    platform::install_fatal_signal_callback(on_fatal_signal);
    if (hang_limit) {
        const std::chrono::seconds limit = *hang_limit;
        hang_watch_ = std::make_unique<HangWatch>(limit, [limit](const TestContext* hung) { end_as_hung(hung, limit); });
    }
}

// A run that did not reach finish() stopped on an error and did not succeed.
RunInProgress::~RunInProgress() {
    if (!armed_) return;
    Update update(*this);
    finish(false);
}

RunInProgress::Update::Update(RunInProgress&) {
    updating.store(true);
    if (ending_started.load() || platform::interrupt_received()) {
        updating.store(false);
        wait_for_the_end();
    }
}

RunInProgress::Update::~Update() { updating.store(false); }

void RunInProgress::test_started(const TestEntry& entry, std::shared_ptr<TestContext> test) {
    running_.push_back(RunningTest{&entry, {}, {}, started_count_++, std::chrono::steady_clock::now() - start_});
    if (hang_watch_) hang_watch_->test_started(test.get());
    tests_.push_back(std::move(test));
}

// Tests finish roughly in the order they started, so the search from the front is short.
std::shared_ptr<TestContext> RunInProgress::test_reported(const TestEntry& entry) {
    for (std::size_t i = 0; i < running_.size(); ++i) {
        const std::string_view name = running_[i].entry->name;
        if (name.data() != entry.name.data() || name.size() != entry.name.size()) continue;
        std::shared_ptr<TestContext> test = std::move(tests_[i]);
        if (hang_watch_) hang_watch_->test_ended(test.get());
        running_[i] = running_.back();
        running_.pop_back();
        tests_[i] = std::move(tests_.back());
        tests_.pop_back();
        return test;
    }
    return nullptr;
}

void RunInProgress::finish(bool succeeded) {
    armed_run.store(nullptr);
    armed_ = false;
    hang_watch_.reset();
    if (!succeeded) failed_run_finished.store(true);
    platform::remove_fatal_signal_callback();
    crash_stack_.reset();
    on_coordinating_thread = false;
}

bool RunInProgress::complete_report(std::string_view what, bool crash) noexcept {
    // A fault while this thread writes the ending ends the process as it is.
    if (armed_run.load() == nullptr || ending_on_this_thread || !in_run_process()) return false;
    if (ending_started.exchange(true)) wait_for_the_end();
    ending_on_this_thread = true;
    // The coordinating thread cannot be waited for by itself.
    if (!on_coordinating_thread) hold_for_interrupt();
    RunInProgress* const run = armed_run.load();
    if (run == nullptr) return false;
    FixedText culprit_message;
    culprit_message.put(crash ? "the test crashed the process: " : "the test ended the process early: ");
    put_what(culprit_message, what, crash);
    FixedText bystander_message;
    bystander_message.put(crash ? "the process crashed while the test ran: "
                                : "the process was ended early while the test ran: ");
    put_what(bystander_message, what, crash);
    FixedText run_message;
    run_message.put(crash ? "the process crashed during the run: " : "the process was ended early during the run: ");
    put_what(run_message, what, crash);
    FixedText culprit_notice;
    culprit_notice.put(crash ? "crashed the process: " : "ended the process early: ");
    put_what(culprit_notice, what, crash);
    // The thread that ends the process works for its test (capture on or off).
    run->write_ending(EndingWords{culprit_message.view(), bystander_message.view(), run_message.view(),
                                  culprit_notice.view(), crash ? "crash" : "exit"},
                      current_test());
    return true;
}

void RunInProgress::complete_for_interrupt(std::string_view request) noexcept {
    if (armed_run.load() == nullptr || !in_run_process()) {
        // Nothing to complete: only no half-written line.
        hold_for_interrupt();
        return;
    }
    // Another ending is writing the documents; cutting it short would lose them.
    if (ending_started.exchange(true)) wait_for_the_end();
    ending_on_this_thread = true;
    hold_for_interrupt();
    RunInProgress* const run = armed_run.load();
    if (run == nullptr) return;
    FixedText bystander_message;
    bystander_message.put("the run was ended by ");
    bystander_message.put(request);
    bystander_message.put(" while the test ran");
    FixedText run_message;
    run_message.put("the run was ended by ");
    run_message.put(request);
    run->write_ending(EndingWords{{}, bystander_message.view(), run_message.view(), {}, "interrupt", true}, nullptr);
}

// On the hang watch's thread: the coordinating thread may be blocked for good
// (joining the hung test's thread, or running it), so the ending does not wait
// for it beyond a report call in progress, and the process ends here.
void RunInProgress::end_as_hung(const TestContext* hung, std::chrono::seconds limit) noexcept {
    if (armed_run.load() == nullptr || !in_run_process() || ending_started.exchange(true)) return;
    ending_on_this_thread = true;
    hold_for_interrupt();
    RunInProgress* const run = armed_run.load();
    if (run == nullptr) return;
    FixedText seconds;
    put_decimal(seconds, static_cast<std::uint64_t>(limit.count()));
    FixedText culprit_message;
    culprit_message.put("the test was still running after ");
    culprit_message.put(seconds.view());
    culprit_message.put(" s (hang limit)");
    FixedText culprit_notice;
    culprit_notice.put("was still running after ");
    culprit_notice.put(seconds.view());
    culprit_notice.put(" s (hang limit)");
    run->write_ending(EndingWords{culprit_message.view(), "the run was ended by the hang limit while the test ran",
                                  "the run was ended by the hang limit", culprit_notice.view(), "hang"},
                      hung);
    // Tools and sandboxes go as on an interrupt; then the run has failed.
    clean_up_as_on_interrupt();
    std::_Exit(premature_exit_status);
}

void RunInProgress::hold_for_interrupt() noexcept {
    for (int waited = 0; updating.load() && waited < update_wait_milliseconds; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Runs where complete_report runs: allocates nothing, takes no lock but the
// capture buffers' (see bytes_at_process_end).
void RunInProgress::write_ending(const EndingWords& words, const TestContext* culprit_test) noexcept {
    const TestEntry* culprit = nullptr;
    for (std::size_t i = 0; i < running_.size(); ++i) {
        running_[i].output = tests_[i]->output().bytes_at_process_end();
        const bool is_culprit = culprit_test != nullptr && tests_[i].get() == culprit_test;
        running_[i].message = is_culprit ? words.culprit : words.bystander;
        if (is_culprit) culprit = running_[i].entry;
    }
    std::sort(running_.begin(), running_.end(),
              [](const RunningTest& a, const RunningTest& b) { return a.start_order < b.start_order; });

    if (!words.interrupted) {
        EndingSink notice(platform::stderr_fd);
        notice.put("error: ");
        if (culprit != nullptr) {
            notice.put("test `");
            notice.put(culprit->name);
            notice.put("` ");
            notice.put(words.culprit_notice);
        } else {
            notice.put(words.run);
        }
        std::string_view separator = culprit != nullptr ? "; other tests running: " : "; tests running: ";
        for (const RunningTest& test : running_) {
            if (test.entry == culprit) continue;
            notice.put(separator);
            notice.put(test.entry->name);
            separator = ", ";
        }
        notice.put("\n");
    }
    EndingSink report(report_fd_);
    reporter_.write_abrupt_ending(report, AbruptEnding{running_, words.failure_type,
                                                       std::chrono::steady_clock::now() - start_, {}, words.run,
                                                       words.interrupted});
}

}  // namespace proctor
