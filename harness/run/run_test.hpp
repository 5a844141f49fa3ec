#pragma once

#include <memory>
#include <optional>

#include <proctor/test_entry.hpp>

#include "core/run_options.hpp"
#include "core/test_result.hpp"
#include "run/test_context.hpp"

namespace proctor {

struct TestRunSettings {
    bool capture = true;
    std::optional<TimeLimits> time_limits;
    // For tests of the harness: called on the test's thread right after its
    // body, outside the guard around the body.
    void (*after_body)() = nullptr;
};

// The worker body: runs one test on the calling thread with its output
// captured into `test`'s buffer (when capture is on) and judges how it ended,
// with the failures its checks recorded in `test` until then; later ones no
// longer count (see TestContext::finish). The body's run time is always
// measured; the result carries it as its duration only when time limits are
// configured. The standard streams' error states are cleared
// first, so that a test that left std::cout failed does not silence the tests
// after it. The captured output stays in `test` until the result is reported
// (see ReporterEvents in perform_run.cpp): a run that ends abruptly before then
// still shows it.
TestResult run_test(const TestEntry& entry, const TestRunSettings& settings, std::shared_ptr<TestContext> test);

// Measures one benchmark on the calling thread with the same capture rule:
// Measured with its summary, Failed when it stopped or its checks recorded a
// failure, Ignored when it skipped itself. No duration, but the run time; the
// output stays in `test` as for run_test.
TestResult run_benchmark(const TestEntry& entry, bool capture, std::shared_ptr<TestContext> test);

// The result of a test that is not run: Ignored, with no duration and no output.
inline TestResult ignored_result(const TestEntry& entry) {
    return TestResult{entry, TestOutcome::ignored(), std::nullopt, {}, {}, {}};
}

}  // namespace proctor
