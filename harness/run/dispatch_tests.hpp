#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include <proctor/test_entry.hpp>

#include "core/io_status.hpp"
#include "core/test_result.hpp"
#include "platform/thread.hpp"
#include "run/test_context.hpp"
#include "run/run_test.hpp"

namespace proctor {

// How long a test runs before it is reported as running long.
inline constexpr std::chrono::seconds long_running_warning_time{60};

// The report calls the dispatch makes, all on the coordinating thread.
class DispatchEvents {
public:
    virtual ~DispatchEvents() = default;
    // `test` is the context the test runs in (its captured output, its recorded
    // failures); null when the test does not run.
    virtual IoStatus on_test_start(const TestEntry& entry, const std::shared_ptr<TestContext>& test) = 0;
    virtual IoStatus on_timeout(const TestEntry& entry) = 0;
    // The result is handed over without its captured output, which is still
    // in the context given to on_test_start: the receiver takes it from there
    // when it reports the result, so a run ending before then still finds it.
    virtual IoStatus on_result(TestResult result) = 0;
};

// Starts a named OS thread; platform::start_thread unless a test injects another.
using ThreadStarter = std::function<platform::ThreadStartResult(const std::string& name, std::size_t stack_size,
                                                                std::function<void()> body)>;

struct DispatchSettings {
    std::size_t thread_count = 1;
    bool run_tests = true;  // off: every test is reported Ignored
    bool fail_fast = false;
    TestRunSettings test_run;
    std::chrono::nanoseconds warning_time = long_running_warning_time;
    ThreadStarter start_thread = platform::start_thread;
};

enum class DispatchEnd { all_reported, stopped_at_failure };

// Runs the tests, each on a worker thread of its own named after it, at most
// thread_count at once, and reports each result as it is taken in (in
// finishing order). With more than one thread, a test still running after
// warning_time gets one on_timeout before its result. Fail-fast stops at the
// first failing result and abandons the tests still running. A report error
// stops the dispatch at once. When the OS refuses a thread for a resource
// limit, the dispatch takes in the next result, joins its worker and tries
// again; the test runs on the calling thread only when no worker is left. Any
// other refusal stops the program. Every test started gets exactly one result
// (see run_test_and_deliver).
IoResult<DispatchEnd> dispatch_tests(std::span<const TestEntry> tests, const DispatchSettings& settings,
                                     DispatchEvents& events);

}  // namespace proctor
