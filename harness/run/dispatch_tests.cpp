#include "run/dispatch_tests.hpp"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>

#include "run/call_test_body.hpp"
#include "run/failure_report.hpp"
#include "run/result_channel.hpp"
#include "run/test_worker.hpp"
#include "run/thread_count.hpp"

namespace proctor {
namespace {

using Clock = std::chrono::steady_clock;

struct WarningDeadline {
    std::size_t test_number;
    Clock::time_point deadline;
};

class Dispatch {
public:
    Dispatch(std::span<const TestEntry> tests, const DispatchSettings& settings, DispatchEvents& events)
        : tests_(tests), settings_(settings), events_(events) {}

    IoResult<DispatchEnd> run() {
        while (!running_.empty() || next_ < tests_.size()) {
            while (running_.size() < settings_.thread_count && next_ < tests_.size()) {
                auto started = start_next();
                if (!started) return started.error();
                if (started.value() == Progress::stopped) return DispatchEnd::stopped_at_failure;
            }
            auto taken = take_result();
            if (!taken) return taken.error();
            if (taken.value() == Progress::stopped) return DispatchEnd::stopped_at_failure;
        }
        return DispatchEnd::all_reported;
    }

private:
    // Stopped: fail-fast met a failing result. Tests still running are then
    // abandoned: their threads are detached.
    enum class Progress { going_on, stopped };

    IoResult<Progress> start_next() {
        const std::size_t number = next_++;
        const TestEntry& entry = tests_[number];
        const Clock::time_point deadline = Clock::now() + settings_.warning_time;
        const bool runs = settings_.run_tests && !entry.ignore;
        auto test = runs ? std::make_shared<TestContext>(entry_location(entry), entry.name) : nullptr;
        if (auto error = events_.on_test_start(entry, test)) return *error;
        const ResultChannel::Slot slot = channel_->reserve(number, entry);
        if (test == nullptr) {
            channel_->deliver(slot, ignored_result(entry));
            running_.emplace(number, StartedTest{});
        } else {
            auto started = start(entry, number, slot, std::move(test));
            if (!started || started.value() == Progress::stopped) return started;
        }
        if (settings_.thread_count > 1) warnings_.push_back({number, deadline});
        return Progress::going_on;
    }

    // A start refused for a resource limit is tried again each time a worker
    // has been joined; the test runs on the calling thread only when no worker
    // is left to give back what the OS lacks.
    IoResult<Progress> start(const TestEntry& entry, std::size_t number, ResultChannel::Slot slot,
                             std::shared_ptr<TestContext> test) {
        // The worker keeps its own copies: an abandoned worker outlives this dispatch.
        const auto body = [channel = channel_, slot, entry, test_run = settings_.test_run, test] {
            set_current_thread_name(entry.name);
            run_test_and_deliver(entry, test_run, test, channel, slot, TestThread::worker);
        };
        for (;;) {
            auto started = settings_.start_thread(std::string(entry.name), worker_stack_size(), body);
            if (started) {
                running_.emplace(number, StartedTest{std::move(started).value()});
                return Progress::going_on;
            }
            const platform::ThreadStartError& error = started.error();
            if (!error.limit_reached) fail("failed to spawn thread to run test: " + error.text);
            if (!worker_running()) break;
            auto taken = take_result();
            if (!taken || taken.value() == Progress::stopped) return taken;
        }
        running_.emplace(number, StartedTest{});
        run_test_and_deliver(entry, settings_.test_run, test, channel_, slot, TestThread::coordinating);
        return Progress::going_on;
    }

    bool worker_running() const {
        return std::any_of(running_.begin(), running_.end(),
                           [](const auto& test) { return test.second.worker.joinable(); });
    }

    IoResult<Progress> take_result() {
        auto delivery = wait_for_result();
        if (!delivery) return delivery.error();
        auto failing = report(delivery.value().test_number, std::move(delivery.value().result));
        if (!failing) return failing.error();
        return settings_.fail_fast && failing.value() ? Progress::stopped : Progress::going_on;
    }

    IoResult<Delivery> wait_for_result() {
        // With one test at a time the worker's end is waited for first: its
        // result has been delivered by then, and waiting for the result and
        // for the thread is one wait instead of two wake-ups.
        if (settings_.thread_count == 1) join_workers();
        for (;;) {
            std::optional<Delivery> delivery = warnings_.empty()
                                                   ? std::optional<Delivery>(channel_->receive())
                                                   : channel_->receive_until(warnings_.front().deadline);
            if (auto error = report_timeouts()) return *error;
            if (delivery) return std::move(*delivery);
        }
    }

    void join_workers() {
        for (auto& started : running_) {
            StartedTest& test = started.second;
            if (test.worker.joinable()) test.failed_after_delivery = test.worker.join();
        }
    }

    // A test whose result has arrived but is not yet reported still counts as running.
    IoStatus report_timeouts() {
        const Clock::time_point now = Clock::now();
        while (!warnings_.empty() && warnings_.front().deadline <= now) {
            const auto running = running_.find(warnings_.front().test_number);
            warnings_.pop_front();
            if (running == running_.end()) continue;
            if (auto error = events_.on_timeout(tests_[running->first])) return error;
        }
        return {};
    }

    // Answers whether the reported outcome is failing.
    IoResult<bool> report(std::size_t number, TestResult result) {
        StartedTest test = std::move(running_.extract(number).mapped());
        if (test.worker.joinable()) test.failed_after_delivery = test.worker.join();
        if (test.failed_after_delivery && result.outcome == TestOutcome::ok()) {
            result.outcome = TestOutcome::failed_with_message("panicked after reporting success");
        }
        const bool failing = result.outcome.is_failing();
        if (auto error = events_.on_result(std::move(result))) return *error;
        return failing;
    }

    std::span<const TestEntry> tests_;
    const DispatchSettings& settings_;
    DispatchEvents& events_;
    std::shared_ptr<ResultChannel> channel_ = std::make_shared<ResultChannel>();
    struct StartedTest {
        platform::NativeThread worker;  // empty when no thread was started, or once joined
        bool failed_after_delivery = false;  // the joined worker ended by an exception
    };
    // Started and not yet reported, by test number.
    std::unordered_map<std::size_t, StartedTest> running_;
    std::deque<WarningDeadline> warnings_;
    std::size_t next_ = 0;
};

}  // namespace

IoResult<DispatchEnd> dispatch_tests(std::span<const TestEntry> tests, const DispatchSettings& settings,
                                     DispatchEvents& events) {
    return Dispatch(tests, settings, events).run();
}

}  // namespace proctor
