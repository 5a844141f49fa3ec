#include "run/test_worker.hpp"

#include <exception>
#include <string>

#include <proctor/fail.hpp>

#include "platform/process.hpp"
#include "platform/thread.hpp"
#include "run/call_test_body.hpp"
#include "run/current_test.hpp"
#include "run/run_in_progress.hpp"
#include "run/standard_streams.hpp"
#include "run/test_context.hpp"

namespace proctor {
namespace {

constexpr int failure_status = 101;

// What is left to do when the test's thread ends before the test returns.
// Never on the stack: where the unwinding of an ending thread stops at a frame
// without unwind data, glibc drops the rest of the stack unwound, and the
// action runs on memory the stack has reused.
class TestThreadEnd : public platform::ThreadEndAction {
public:
    virtual ~TestThreadEnd() = default;
    // Whether the action must run before the unwinding of the thread goes on
    // (else it runs once the thread has ended).
    virtual bool runs_before_unwinding() const noexcept = 0;
};

// On a worker: the test fails, with what it wrote until then (still in its
// capture buffer, where the report takes it).
class DeliverWhenThreadEnds final : public TestThreadEnd {
public:
    DeliverWhenThreadEnds(std::shared_ptr<ResultChannel> channel, ResultChannel::Slot slot)
        : channel_(std::move(channel)), slot_(slot) {}

    void on_thread_end() noexcept override {
        const std::unique_ptr<DeliverWhenThreadEnds> self(this);
        channel_->deliver_failure(slot_, thread_ended_message, {});
    }
    bool runs_before_unwinding() const noexcept override { return false; }

private:
    std::shared_ptr<ResultChannel> channel_;
    ResultChannel::Slot slot_;
};

// On the coordinating thread: nothing is left to take in the results. The
// report is finished as for a premature exit, naming the test, and the process
// ends; never returns. The unwinding would take the run's report with it: the
// run ends before it goes on.
class EndRunWhenThreadEnds final : public TestThreadEnd {
public:
    EndRunWhenThreadEnds(std::string_view test_name, std::shared_ptr<TestContext> test)
        : message_("error: test `" + std::string(test_name) +
                   "` ended the thread that runs the tests; the run cannot go on\n"),
          test_(std::move(test)) {}

    void on_thread_end() noexcept override {
        // The unwinding has left the test's scope; the ending finds the test here.
        const TestScope scope(test_, false);
        if (!RunInProgress::complete_report(platform::thread_end_call, false)) {
            (void)write_standard_stream(platform::stderr_fd, message_);
        }
        platform::exit_process(failure_status);
    }
    bool runs_before_unwinding() const noexcept override { return true; }

private:
    std::string message_;
    std::shared_ptr<TestContext> test_;
};

// Runs `run` with `action` left for the thread's end; when `run` returns or
// throws, the action is withdrawn and deleted. When the thread ends inside
// `run`, the action owns itself from then on.
template <class Run>
PROCTOR_CATCHES_THREAD_ENDING TestResult run_leaving(std::unique_ptr<TestThreadEnd> action, const Run& run) {
    platform::set_thread_end_action(*action);
    TestThreadEnd* const left = action.release();
    try {
        TestResult result = run();
        platform::withdraw_thread_end_action();
        delete left;
        return result;
    } catch (const platform::ThreadEndingUnwind&) {
        if (left->runs_before_unwinding()) left->on_thread_end();
        throw;
    } catch (...) {
        platform::withdraw_thread_end_action();
        delete left;
        throw;
    }
}

}  // namespace

TestResult run_benchmark_on_coordinating_thread(const TestEntry& entry, bool capture,
                                                std::shared_ptr<TestContext> test) {
    return run_leaving(std::make_unique<EndRunWhenThreadEnds>(entry.name, test),
                       [&] { return run_benchmark(entry, capture, std::move(test)); });
}

PROCTOR_CATCHES_THREAD_ENDING void run_test_and_deliver(const TestEntry& entry, const TestRunSettings& settings,
                                                        std::shared_ptr<TestContext> test,
                                                        const std::shared_ptr<ResultChannel>& channel,
                                                        ResultChannel::Slot slot, TestThread thread) {
    try {
        std::unique_ptr<TestThreadEnd> action;
        if (thread == TestThread::coordinating) {
            action = std::make_unique<EndRunWhenThreadEnds>(entry.name, test);
        } else {
            action = std::make_unique<DeliverWhenThreadEnds>(channel, slot);
        }
        TestResult result = run_leaving(std::move(action), [&] { return run_test(entry, settings, test); });
        channel->deliver(slot, std::move(result));
    } catch (const platform::ThreadEndingUnwind&) {
        throw;
    } catch (...) {
        channel->deliver_failure(slot, harness_failure_message,
                                 caught_exception_text().value_or("an exception of unknown type"));
    }
}

}  // namespace proctor
