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
class TestThreadEnd : public platform::ThreadEndAction {
public:
    virtual ~TestThreadEnd() = default;
};

// On a worker: the test fails, with what it wrote until then.
class DeliverWhenThreadEnds final : public TestThreadEnd {
public:
    DeliverWhenThreadEnds(std::shared_ptr<ResultChannel> channel, ResultChannel::Slot slot,
                          std::shared_ptr<TestContext> test)
        : channel_(std::move(channel)), slot_(slot), test_(std::move(test)) {}

    void on_thread_end() noexcept override {
        const std::unique_ptr<DeliverWhenThreadEnds> self(this);
        channel_->deliver_failure(slot_, thread_ended_message, {}, test_->output().take());
    }

private:
    std::shared_ptr<ResultChannel> channel_;
    ResultChannel::Slot slot_;
    std::shared_ptr<TestContext> test_;
};

// On the coordinating thread: nothing is left to take in the results. The
// report is finished as for a premature exit, naming the test, and the process
// ends; never returns.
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

private:
    std::string message_;
    std::shared_ptr<TestContext> test_;
};

std::unique_ptr<TestThreadEnd> thread_end_for(TestThread thread, const TestEntry& entry,
                                              const std::shared_ptr<ResultChannel>& channel,
                                              ResultChannel::Slot slot, const std::shared_ptr<TestContext>& test) {
    if (thread == TestThread::coordinating) return std::make_unique<EndRunWhenThreadEnds>(entry.name, test);
    return std::make_unique<DeliverWhenThreadEnds>(channel, slot, test);
}

}  // namespace

PROCTOR_CATCHES_THREAD_ENDING TestResult run_benchmark_on_coordinating_thread(const TestEntry& entry, bool capture, std::shared_ptr<TestContext> test) {
    // On the stack: the thread's end is caught before the unwinding leaves
    // this frame, and an end without unwinding leaves the stack in place.
    EndRunWhenThreadEnds action(entry.name, test);
    platform::set_thread_end_action(action);
    try {
        TestResult result = run_benchmark(entry, capture, std::move(test));
        platform::withdraw_thread_end_action();
        return result;
    } catch (const platform::ThreadEndingUnwind&) {
        action.on_thread_end();
        throw;  // not reached: the action ends the process
    } catch (...) {
        platform::withdraw_thread_end_action();
        throw;
    }
}

PROCTOR_CATCHES_THREAD_ENDING void run_test_and_deliver(const TestEntry& entry, const TestRunSettings& settings, std::shared_ptr<TestContext> test,
                          const std::shared_ptr<ResultChannel>& channel, ResultChannel::Slot slot, TestThread thread) {
    // Not owned by the stack: a thread ending inside the test unwinds it (or
    // drops it) before the action runs.
    TestThreadEnd* left = nullptr;
    const auto withdraw = [&] {
        platform::withdraw_thread_end_action();
        delete left;
        left = nullptr;
    };
    try {
        std::unique_ptr<TestThreadEnd> action = thread_end_for(thread, entry, channel, slot, test);
        platform::set_thread_end_action(*action);
        left = action.release();
        TestResult result = run_test(entry, settings, test);
        withdraw();
        channel->deliver(slot, std::move(result));
    } catch (const platform::ThreadEndingUnwind&) {
        // On a worker, the action left for the thread's end delivers. The
        // coordinating thread's unwinding would take the run's report with it:
        // the run ends here, before it goes further.
        if (thread == TestThread::coordinating && left != nullptr) left->on_thread_end();
        throw;
    } catch (...) {
        if (left != nullptr) withdraw();
        channel->deliver_failure(slot, harness_failure_message,
                                 caught_exception_text().value_or("an exception of unknown type"),
                                 test->output().take());
    }
}

}  // namespace proctor
