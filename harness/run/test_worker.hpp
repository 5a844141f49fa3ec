#pragma once

#include <memory>
#include <string_view>

#include <proctor/test_entry.hpp>

#include "run/result_channel.hpp"
#include "run/run_test.hpp"

namespace proctor {

// The failure messages of results the harness builds itself.
inline constexpr std::string_view harness_failure_message = "the harness could not record this test's result: ";
inline constexpr std::string_view thread_ended_message = "the test's thread was ended before the test returned";

// The thread a test runs on: a worker of its own, or, when the OS starts no
// more threads, the coordinating thread, which cannot go on without it.
enum class TestThread { worker, coordinating };

// Runs the test on the calling thread for `test` (see run_test) and delivers
// exactly one result for it to `slot`, whatever happens:
//  - normally, the judged result;
//  - when the harness's own handling of the test throws (std::bad_alloc while
//    the result is built, say), a failure with harness_failure_message and the
//    exception's text, and the output captured so far;
//  - when the thread ends inside the test (pthread_exit, a cancellation,
//    ExitThread), on a worker a failure with thread_ended_message and the
//    output captured so far, as the thread goes away. On the coordinating
//    thread the run cannot go on: the report of the run in progress is
//    finished as for a premature exit (see RunInProgress), and the process
//    ends with status 101.
void run_test_and_deliver(const TestEntry& entry, const TestRunSettings& settings, std::shared_ptr<TestContext> test,
                          const std::shared_ptr<ResultChannel>& channel, ResultChannel::Slot slot, TestThread thread);

// Measures a benchmark on the coordinating thread (see run_benchmark). A
// benchmark that ends that thread ends the run as a test does there (above).
TestResult run_benchmark_on_coordinating_thread(const TestEntry& entry, bool capture, std::shared_ptr<TestContext> test);

}  // namespace proctor
