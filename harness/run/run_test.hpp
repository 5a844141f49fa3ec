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

// Runs one test on the calling thread for `test` (a fresh context), with its
// output captured (when capture is on), and judges how it ended. The duration
// is only measured when time limits are configured. The result takes the
// test's captured output; failures recorded after it is judged no longer count
// (see TestContext::finish).
TestResult run_test(const TestEntry& entry, const TestRunSettings& settings, const std::shared_ptr<TestContext>& test);

// Measures one benchmark on the calling thread with the same capture rule:
// Measured with its summary, or Failed when it stopped. No duration.
TestResult run_benchmark(const TestEntry& entry, bool capture);

// The result of a test that is not run: Ignored, with no duration and no output.
inline TestResult ignored_result(const TestEntry& entry) {
    return TestResult{entry, TestOutcome::ignored(), std::nullopt, {}};
}

}  // namespace proctor
