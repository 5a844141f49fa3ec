/*
 * Runs one test or benchmark body on the calling thread and turns how it ended into a TestResult.
 * Both paths clear the standard streams' error states, open a TestScope that captures output into
 * the test's context while the body runs, and merge the failures recorded in the context
 * (test->finish()) into the body's ending before judging it. Failure text is built only for a
 * failed outcome. The captured output is left in the context, and the result's output field stays
 * empty.
 */
#include "run/run_test.hpp"

#include <chrono>
#include <memory>

#include <proctor/bench_timer.hpp>
#include <proctor_shared/bench_summary.hpp>

#include "run/call_test_body.hpp"
#include "run/current_test.hpp"
#include "run/standard_streams.hpp"

namespace proctor {

TestResult run_test(const TestEntry& entry, const TestRunSettings& settings, std::shared_ptr<TestContext> test) {
    std::chrono::nanoseconds run_time{};
    // The TestScope lives only inside this lambda, so capture ends before after_body runs and
    // before the context is finished.
    BodyEnding ending = [&] {
        reset_standard_stream_states();
        TestScope scope(test, settings.capture);
        const auto start = std::chrono::steady_clock::now();
        BodyEnding ended = call_test_body(entry);
        // Only the body is timed. Resetting the streams, the scope and after_body fall outside
        // run_time.
        run_time = std::chrono::steady_clock::now() - start;
        return ended;
    }();
    if (settings.after_body != nullptr) settings.after_body();
    // finish() comes after after_body, so a failure that after_body records still counts; anything
    // recorded later does not.
    ending = with_recorded_failures(std::move(ending), test->finish());
    std::optional<std::chrono::nanoseconds> duration;
    // run_time is always measured, but it becomes the result's duration only when time limits are
    // configured; otherwise the duration stays empty.
    if (settings.time_limits) duration = run_time;
    TestOutcome outcome = classify_outcome(entry, ending, settings.time_limits, duration);
    std::string failure_text;
    if (outcome.kind() == TestOutcome::Kind::failed) failure_text = failure_report_message(ending.payload());
    return TestResult{entry, std::move(outcome), duration, {}, run_time, std::move(failure_text)};
}

TestResult run_benchmark(const TestEntry& entry, bool capture, std::shared_ptr<TestContext> test) {
    BenchSummary summary;  // all zeros when the body never calls iter()
    BenchTimer timer(BenchTimer::Mode::measure, &summary);
    const auto start = std::chrono::steady_clock::now();
    const BodyEnding ending = [&] {
        reset_standard_stream_states();
        TestScope scope(test, capture);
        // The benchmark body runs through call_on_test_thread with the timer, which fills summary
        // while the body calls iter().
        return call_on_test_thread(entry_location(entry), [&] { call_bench_body(entry, timer); });
    }();
    // Unlike run_test, this run_time starts before the stream reset and the scope, so it also
    // covers that set-up.
    const std::chrono::nanoseconds run_time = std::chrono::steady_clock::now() - start;
    const BodyEnding judged = with_recorded_failures(ending, test->finish());
    // A stop or a recorded failure wins over a skip and over the measurement: the summary is
    // dropped and the result fails.
    if (judged.failed()) {
        return TestResult{entry, TestOutcome::failed(), std::nullopt, {}, run_time,
                          failure_report_message(judged.payload())};
    }
    // The skip reason is read from the unmerged ending. Any recorded failure has already returned
    // above, so reaching this line means the merge added nothing.
    TestOutcome outcome =
        ending.skip_reason() ? TestOutcome::ignored(*ending.skip_reason()) : TestOutcome::measured(summary);
    return TestResult{entry, std::move(outcome), std::nullopt, {}, run_time, {}};
}

}  // namespace proctor
