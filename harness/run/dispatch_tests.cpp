#include "run/dispatch_tests.hpp"

#include <deque>
#include <memory>
#include <unordered_map>

#include "run/call_test_body.hpp"
#include "run/failure_report.hpp"
#include "run/result_channel.hpp"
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
                if (auto error = start_next()) return *error;
            }
            auto delivery = wait_for_result();
            if (!delivery) return delivery.error();
            auto failing = report(delivery.value().test_number, std::move(delivery.value().result));
            if (!failing) return failing.error();
            // Tests still running are abandoned: their threads are detached.
            if (settings_.fail_fast && failing.value()) return DispatchEnd::stopped_at_failure;
        }
        return DispatchEnd::all_reported;
    }

private:
    IoStatus start_next() {
        const std::size_t number = next_++;
        const TestEntry& entry = tests_[number];
        const Clock::time_point deadline = Clock::now() + settings_.warning_time;
        const bool runs = settings_.run_tests && !entry.ignore;
        auto test = runs ? std::make_shared<TestContext>(entry_location(entry)) : nullptr;
        if (auto error = events_.on_test_start(entry, test)) return error;
        running_.emplace(number, start(entry, number, std::move(test)));
        if (settings_.thread_count > 1) warnings_.push_back({number, deadline});
        return {};
    }

    platform::NativeThread start(const TestEntry& entry, std::size_t number, std::shared_ptr<TestContext> test) {
        if (test == nullptr) {
            channel_->send({number, ignored_result(entry)});
            return {};
        }
        // The worker keeps its own copies: an abandoned worker outlives this dispatch.
        auto body = [channel = channel_, number, entry, test_run = settings_.test_run, test] {
            set_current_thread_name(entry.name);
            channel->send({number, run_test(entry, test_run, test)});
        };
        auto started = settings_.start_thread(std::string(entry.name), worker_stack_size(), body);
        if (started) return std::move(started).value();
        const platform::ThreadStartError& error = started.error();
        if (!error.limit_reached) fail("failed to spawn thread to run test: " + error.text);
        channel_->send({number, run_test(entry, settings_.test_run, std::move(test))});
        return {};
    }

    IoResult<Delivery> wait_for_result() {
        for (;;) {
            std::optional<Delivery> delivery = warnings_.empty()
                                                   ? std::optional<Delivery>(channel_->receive())
                                                   : channel_->receive_until(warnings_.front().deadline);
            if (auto error = report_timeouts()) return *error;
            if (delivery) return std::move(*delivery);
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
        platform::NativeThread worker = std::move(running_.extract(number).mapped());
        if (worker.joinable()) {
            const bool failed_after_delivery = worker.join();
            if (failed_after_delivery && result.outcome == TestOutcome::ok()) {
                result.outcome = TestOutcome::failed_with_message("panicked after reporting success");
            }
        }
        if (auto error = events_.on_result(result)) return *error;
        return result.outcome.is_failing();
    }

    std::span<const TestEntry> tests_;
    const DispatchSettings& settings_;
    DispatchEvents& events_;
    std::shared_ptr<ResultChannel> channel_ = std::make_shared<ResultChannel>();
    // Started and not yet reported, by test number; the worker is empty when no thread was started.
    std::unordered_map<std::size_t, platform::NativeThread> running_;
    std::deque<WarningDeadline> warnings_;
    std::size_t next_ = 0;
};

}  // namespace

IoResult<DispatchEnd> dispatch_tests(std::span<const TestEntry> tests, const DispatchSettings& settings,
                                     DispatchEvents& events) {
    return Dispatch(tests, settings, events).run();
}

}  // namespace proctor
