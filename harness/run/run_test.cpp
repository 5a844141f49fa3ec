#include "run/run_test.hpp"

#include <chrono>
#include <memory>

#include <proctor/bench_timer.hpp>

#include "run/call_test_body.hpp"
#include "run/output_capture.hpp"
#include "run/standard_streams.hpp"

namespace proctor {

TestResult run_test(const TestEntry& entry, const TestRunSettings& settings, std::shared_ptr<CaptureBuffer> buffer) {
    std::optional<std::chrono::nanoseconds> duration;
    const BodyEnding ending = [&] {
        reset_standard_stream_states();
        CaptureScope scope(settings.capture ? buffer : nullptr);
        if (!settings.time_limits) return call_test_body(entry);
        const auto start = std::chrono::steady_clock::now();
        BodyEnding ended = call_test_body(entry);
        duration = std::chrono::steady_clock::now() - start;
        return ended;
    }();
    TestOutcome outcome = classify_outcome(entry, ending, settings.time_limits, duration);
    return TestResult{entry, std::move(outcome), duration, buffer->contents()};
}

TestResult run_benchmark(const TestEntry& entry, bool capture, std::shared_ptr<CaptureBuffer> buffer) {
    BenchTimer timer(BenchTimer::Mode::measure);
    const bool stopped = [&] {
        reset_standard_stream_states();
        CaptureScope scope(capture ? buffer : nullptr);
        return call_guarded(entry, [&] { std::get<BenchFunction>(entry.body)(timer); }).has_value();
    }();
    TestOutcome outcome = stopped ? TestOutcome::failed() : TestOutcome::measured(timer.summary());
    return TestResult{entry, std::move(outcome), std::nullopt, buffer->contents()};
}

}  // namespace proctor
