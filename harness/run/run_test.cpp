#include "run/run_test.hpp"

#include <chrono>
#include <memory>

#include <proctor/bench_timer.hpp>

#include "run/call_test_body.hpp"
#include "run/current_test.hpp"
#include "run/standard_streams.hpp"

namespace proctor {

TestResult run_test(const TestEntry& entry, const TestRunSettings& settings, std::shared_ptr<TestContext> test) {
    std::optional<std::chrono::nanoseconds> duration;
    BodyEnding ending = [&] {
        reset_standard_stream_states();
        TestScope scope(test, settings.capture);
        if (!settings.time_limits) return call_test_body(entry);
        const auto start = std::chrono::steady_clock::now();
        BodyEnding ended = call_test_body(entry);
        duration = std::chrono::steady_clock::now() - start;
        return ended;
    }();
    if (settings.after_body != nullptr) settings.after_body();
    ending = with_recorded_failures(std::move(ending), test->finish());
    TestOutcome outcome = classify_outcome(entry, ending, settings.time_limits, duration);
    return TestResult{entry, std::move(outcome), duration, {}};
}

TestResult run_benchmark(const TestEntry& entry, bool capture, std::shared_ptr<TestContext> test) {
    BenchTimer timer(BenchTimer::Mode::measure);
    const BodyEnding ending = [&] {
        reset_standard_stream_states();
        TestScope scope(test, capture);
        return call_on_test_thread(entry_location(entry), [&] { call_bench_body(entry, timer); });
    }();
    const bool failed = ending.failed() || !test->finish().empty();
    TestOutcome outcome = failed                 ? TestOutcome::failed()
                          : ending.skip_reason() ? TestOutcome::ignored(*ending.skip_reason())
                                                 : TestOutcome::measured(timer.summary());
    return TestResult{entry, std::move(outcome), std::nullopt, {}};
}

}  // namespace proctor
