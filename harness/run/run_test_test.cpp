/*
 * Tests run_test and run_benchmark against small bodies. The cases cover capture of all three
 * standard streams and of helper threads, failure reports and where they point, termination
 * values, skips, callable bodies that keep state, streams left broken, benchmarks, recorded check
 * failures, and concurrent capture. The RunTest fixture routes the standard streams and turns
 * capture inheritance on in SetUp, then turns it off in TearDown. The run and measure helpers
 * create a fresh TestContext for each call and take its buffered output into the result, because
 * the functions under test leave the output in the context.
 */
#include "run/run_test.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <proctor/bench_timer.hpp>
#include <proctor/check.hpp>
#include <proctor/owned_entry.hpp>
#include <proctor/skip.hpp>
#include <proctor/spawn_thread.hpp>

#include "run/call_test_body.hpp"
#include "run/current_test.hpp"
#include "check/quoted_text.hpp"
#include "run/failure_report.hpp"
#include "run/standard_streams.hpp"

namespace proctor {
namespace {

// std::cout, std::cerr and std::clog all write into the same buffer, so the expected output keeps
// the call order across streams.
void prints_everywhere() {
    std::cout << "out " << 1 << '\n';
    std::cerr << "err\n";
    std::clog << "log\n";
    std::cout << "out again\n";
}

// The helper's line can land in the test's buffer only when capture inheritance passes the scope
// to the spawned thread.
void prints_from_a_helper_thread() {
    std::cout << "before\n";
    spawn_thread([] { std::cout << "from helper\n"; }).join();
    std::cout << "after\n";
}

void prints_then_fails() {
    std::cout << "working\n";
    fail("it broke");
}

// Leaves every standard stream failed, as printing a null text does.
void breaks_the_streams() {
    const char* volatile nothing = nullptr;
    std::cout << nothing;
    std::cerr.setstate(std::ios::failbit);
    std::clog.setstate(std::ios::badbit);
}

void throws_runtime_error() { throw std::runtime_error("bad state"); }
void throws_int() { throw 7; }
int returns_two() { return 2; }

void benchmark_with_bytes(BenchTimer& timer) {
    timer.bytes = 1024;
    int counter = 0;
    timer.iter([&] { return ++counter; });
}
// This counter is global because a plain function body cannot capture.
// BenchmarkBodyRunsOnceAsATest resets it before use.
int bench_calls = 0;
void counts_bench_calls(BenchTimer& timer) {
    timer.iter([] { ++bench_calls; });
}
void failing_benchmark(BenchTimer&) { fail("no"); }

void passing_checks() {
    check_equal(1, 1);
    check(true, "holds");
}
// There are two recorded check failures, a printed line between them, and then a stop. The
// expected failure text lists all three messages in that order.
void checks_then_fails() {
    check_equal(1, 2);
    std::cout << "between\n";
    check(false, "second");
    fail("third");
}
// The recorded failure comes first, and then the non-zero return adds its own message after it.
int checks_then_returns_two() {
    check(false, "first");
    return 2;
}
void checks_then_throws_int() {
    check(false, "first");
    throw 7;
}
void checks_on_a_helper_thread() {
    spawn_thread([] { check(false, "from a helper"); }).join();
}
void stops_on_a_helper_thread() {
    spawn_thread([] { fail("stopped in a helper"); }).join();
}
void throws_on_a_helper_thread() {
    spawn_thread([] { throw std::runtime_error("thrown in a helper"); }).join();
}
// The check fails after iter() has measured, so the benchmark has a summary yet must still fail.
void benchmark_with_failing_check(BenchTimer& timer) {
    timer.iter([] { return 1; });
    check(false, "after measuring");
}

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        route_standard_streams();
        set_capture_inheritance(true);
    }
    void TearDown() override { set_capture_inheritance(false); }

    // The result with the output its test left in the buffer, as the report takes it.
    static TestResult run(const TestEntry& entry, bool capture = true) {
        const auto test = std::make_shared<TestContext>(entry_location(entry), entry.name);
        TestResult result = run_test(entry, TestRunSettings{capture, std::nullopt}, test);
        // take() moves the buffer into the result, matching how the report receives the output.
        result.output = test->output().take();
        return result;
    }
    static TestResult measure(const TestEntry& entry) {
        // A default-built context is enough here, because the benchmark tests check only the
        // outcome and message text.
        const auto test = std::make_shared<TestContext>();
        TestResult result = run_benchmark(entry, true, test);
        result.output = test->output().take();
        return result;
    }
};

TEST_F(RunTest, CapturesAllThreeStreamsInOrder) {
    const TestResult result = run(test("prints", &prints_everywhere));
    EXPECT_EQ(result.outcome, TestOutcome::ok());
    EXPECT_EQ(result.output, "out 1\nerr\nlog\nout again\n");
}

TEST_F(RunTest, HelperThreadsInheritTheBufferOnlyWhileInheritanceIsOn) {
    // With inheritance on (from SetUp), the helper's line falls between the test thread's lines.
    // Once it is off, the helper's output leaves the buffer, and only the two test-thread lines
    // remain.
    EXPECT_EQ(run(test("helper", &prints_from_a_helper_thread)).output, "before\nfrom helper\nafter\n");
    set_capture_inheritance(false);
    EXPECT_EQ(run(test("helper", &prints_from_a_helper_thread)).output, "before\nafter\n");
}

TEST_F(RunTest, CaptureOffLeavesTheOutputEmpty) {
    // With capture off, even a failing test that prints leaves nothing in its buffer, the failure
    // report included.
    EXPECT_EQ(run(test("fails", &prints_then_fails), false).output, "");
}

TEST_F(RunTest, FailureReportLandsInTheCapturedOutput) {
    const std::string name = "prints_then_fails";
    const TestResult result = run(test(name, &prints_then_fails));
    EXPECT_EQ(result.outcome, TestOutcome::failed());
    // rfind(..., 0) == 0 checks for a prefix. The report follows the printed line after a blank
    // line and begins with the header for an unnamed thread.
    EXPECT_EQ(result.output.rfind("working\n\nthread '<unnamed>' (", 0), 0u) << result.output;
    EXPECT_NE(result.output.find(") panicked at harness/run/run_test_test.cpp:"), std::string::npos);
    EXPECT_NE(result.output.find(":\nit broke\n"), std::string::npos);
}

TEST_F(RunTest, EscapingExceptionsFailWithAReportAtTheEntry) {
    struct Case {
        TestEntry entry;
        std::string message;
    };
    // Each entry is placed at an explicit location so that the expected text can be built from
    // start_line and start_column. A std::exception reports its what(), and an int reports only
    // its type.
    const Case cases[] = {
        {test("throws_runtime_error", &throws_runtime_error).at("tests/throwing", 12, 6), "bad state"},
        {test("throws_int", &throws_int).at("tests/throwing", 20, 5), "uncaught exception of type `int`"},
    };
    for (const Case& c : cases) {
        const TestResult result = run(c.entry);
        EXPECT_EQ(result.outcome, TestOutcome::failed());
        // For the first case this builds "panicked at tests/throwing:12:6:\nbad state\n".
        const std::string place = "panicked at tests/throwing:" + std::to_string(c.entry.start_line) + ":" +
                                  std::to_string(c.entry.start_column) + ":\n" + c.message + "\n";
        EXPECT_NE(result.output.find(place), std::string::npos) << result.output;
    }
}

// The code is reported at the entry, so that every report of the failure shows why.
TEST_F(RunTest, NonZeroTerminationValueFailsWithAReportAtTheEntry) {
    // code is captured by reference, so the owned entry returns -3. Both cases share the location
    // 4:5, so only the code differs in the expected report.
    int code = -3;
    const OwnedEntry returns_code = OwnedEntry(test("returns_code", &returns_two), [&code] { return code; })
                                        .at("tests/codes", 4, 5);
    const TestEntry entries[] = {test("returns_two", &returns_two).at("tests/codes", 4, 5), returns_code.entry()};
    const std::string expected_code[] = {"2", "-3"};
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const TestResult result = run(entries[i]);
        EXPECT_EQ(result.outcome, TestOutcome::failed());
        EXPECT_NE(result.output.find(") panicked at tests/codes:4:5:\nthe test returned " + expected_code[i] + "\n"),
                  std::string::npos)
            << result.output;
    }
    // A zero return counts as success and writes no report, so the buffer stays empty.
    EXPECT_EQ(run(test("returns_zero", [] { return 0; })).output, "");
}

// A test that skips itself is ignored with its reason, whatever it was
// expected to do and however long it took; failures recorded before the skip
// still fail it, and a skip on a thread the test started is a failure.
TEST_F(RunTest, SkipIgnoresTheTestWithItsReason) {
    const TestEntry skips = test("skips", [] {
        std::cout << "looked around\n";
        skip("no ", "network");
    });
    const TestResult skipped = run(skips);
    EXPECT_EQ(skipped.outcome, TestOutcome::ignored("no network"));
    EXPECT_EQ(skipped.output, "looked around\n");
    EXPECT_EQ(run(test("bare", [] { skip(); })).outcome, TestOutcome::ignored());
    // should_fail, with or without an expected text, does not turn a skip into a failure or a
    // pass.
    EXPECT_EQ(run(skips.should_fail()).outcome, TestOutcome::ignored("no network"));
    EXPECT_EQ(run(skips.should_fail("network")).outcome, TestOutcome::ignored("no network"));
    // Time limits are enforced with zero units, which any running time would exceed, and the skip
    // still wins.
    const TestRunSettings enforced{true, TimeLimits{.enforce = true, .unit = {std::chrono::nanoseconds(0),
                                                                           std::chrono::nanoseconds(0)}}};
    EXPECT_EQ(run_test(skips, enforced, std::make_shared<TestContext>()).outcome, TestOutcome::ignored("no network"));
    // A skip raised inside check_throws still reaches the test as a skip, with its reason.
    EXPECT_EQ(run(test("through_a_check", [] { check_throws([] { skip("inside"); }); })).outcome,
              TestOutcome::ignored("inside"));

    const TestEntry fails_then_skips = test("fails_then_skips", [] {
        check(false, "first");
        skip("later");
    });
    EXPECT_EQ(run(fails_then_skips).outcome, TestOutcome::failed());
    // When the recorded failure is the expected one, should_fail("first") turns the outcome into a
    // pass, and the later skip changes nothing.
    EXPECT_EQ(run(fails_then_skips.should_fail("first")).outcome, TestOutcome::ok());

    // A skip on a thread the test spawned fails the test with a message quoting the skip's reason.
    const TestResult on_helper = run(test("on_helper", [] { spawn_thread([] { skip("from a helper"); }).join(); }));
    EXPECT_EQ(on_helper.outcome, TestOutcome::failed());
    EXPECT_NE(on_helper.output.find("proctor::skip() was called on a thread other than the test's own, which alone "
                                    "can skip the test (its reason: \"from a helper\")\n"),
              std::string::npos)
        << on_helper.output;
}

TEST_F(RunTest, AMeasuredBenchmarkCanSkipItself) {
    const TestResult skipped = measure(bench("skips", [](BenchTimer&) { skip("no data"); }));
    EXPECT_EQ(skipped.outcome, TestOutcome::ignored("no data"));
    int calls = 0;
    const OwnedEntry counting = bench("counts", [&calls](BenchTimer& timer) { timer.iter([&calls] { return ++calls; }); });
    EXPECT_EQ(measure(counting.entry()).outcome.kind(), TestOutcome::Kind::measured);
    // More than one call shows that measuring runs the closure repeatedly, unlike
    // BenchmarkBodyRunsOnceAsATest.
    EXPECT_GT(calls, 1);
}

// A callable body is held by its entry: its captures and its own state are
// there when the test runs, moved entries included.
TEST_F(RunTest, CallableBodiesRunWithWhatTheyHold) {
    std::vector<int> seen;
    std::vector<OwnedEntry> entries;
    for (int row = 0; row < 3; ++row) {
        // Each entry holds its own copy of row, so the three runs append 0, 1 and 2 even after the
        // vector has moved the entries.
        entries.push_back(test("row_" + std::to_string(row), [row, &seen] { seen.push_back(row); }));
    }
    struct Counter {
        int calls = 0;
        // The first call returns 0 and passes. The second returns 2, a non-zero value that fails,
        // which is what the rerun of entries[3] below expects.
        int operator()() { return ++calls == 1 ? 0 : calls; }
    };
    entries.push_back(test("counter", Counter{}));
    const std::function<void()> stops = [] { fail("from a std::function"); };
    entries.push_back(test("function", stops));
    // The string moves into the entry's lambda, so fail() still sees "captured text" when the
    // entry runs later.
    entries.push_back(test("fails_with_capture", [text = std::string("captured text")] { fail(text); }));
    std::vector<TestOutcome> outcomes;
    for (const OwnedEntry& entry : entries) outcomes.push_back(run(entry.entry()).outcome);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(outcomes, (std::vector<TestOutcome>{TestOutcome::ok(), TestOutcome::ok(), TestOutcome::ok(),
                                                  TestOutcome::ok(), TestOutcome::failed(), TestOutcome::failed()}));
    // The counter's state lives on: a second run is its second call.
    EXPECT_EQ(run(entries[3].entry()).outcome, TestOutcome::failed());
    EXPECT_NE(run(entries[5].entry()).output.find(":\ncaptured text\n"), std::string::npos);
}

TEST_F(RunTest, StreamsLeftFailedByATestWorkAgainInTheNext) {
    // The test passes, but the stream states it broke outlive its run, as the next line confirms.
    EXPECT_EQ(run(test("breaks", &breaks_the_streams)).outcome, TestOutcome::ok());
    EXPECT_TRUE(std::cout.fail());
    // run_test clears every stream's error state before the body, so this test prints in full.
    const TestResult next = run(test("prints", &prints_everywhere));
    EXPECT_EQ(next.output, "out 1\nerr\nlog\nout again\n");
    EXPECT_TRUE(std::cout.good() && std::cerr.good() && std::clog.good());
}

TEST_F(RunTest, BenchmarkBodyRunsOnceAsATest) {
    bench_calls = 0;
    // Run as a plain test through run_test, a benchmark body runs once with a timer whose iter()
    // calls the closure once.
    EXPECT_EQ(run(bench("counts", &counts_bench_calls)).outcome, TestOutcome::ok());
    EXPECT_EQ(bench_calls, 1);
}

TEST_F(RunTest, BenchmarkIsMeasuredOrFails) {
    const TestResult measured = measure(bench("with_bytes", &benchmark_with_bytes));
    ASSERT_EQ(measured.outcome.kind(), TestOutcome::Kind::measured);
    const BenchSummary& summary = measured.outcome.summary();
    EXPECT_LE(summary.min, summary.median);
    EXPECT_LE(summary.median, summary.max);
    // A positive throughput follows from the bytes set in benchmark_with_bytes.
    EXPECT_GT(summary.megabytes_per_second, 0u);
    // run_benchmark never sets a duration, only the run time.
    EXPECT_FALSE(measured.duration.has_value());

    const TestResult failed = measure(bench("fails", &failing_benchmark));
    EXPECT_EQ(failed.outcome, TestOutcome::failed());
    // The message "no" sits on its own line after the report header.
    EXPECT_NE(failed.output.find("\nno\n"), std::string::npos);
}

TEST_F(RunTest, PassingChecksLeaveNoTrace) {
    const TestResult result = run(test("passing_checks", &passing_checks));
    EXPECT_EQ(result.outcome, TestOutcome::ok());
    EXPECT_EQ(result.output, "");
}

// The failure text shows in the message of an expectation it does not meet.
TEST_F(RunTest, RecordedFailuresFailTheTestWithEveryMessageInOrder) {
    struct Case {
        TestEntry entry;
        std::string failure_text;
    };
    // Each expected failure text joins the recorded messages and the final ending with newlines,
    // in the order they happened.
    const Case cases[] = {
        {test("checks_then_fails", &checks_then_fails),
         "check_equal failed: expected left == right\n left: 1\nright: 2\ncheck failed: second\nthird"},
        {test("checks_then_returns_two", &checks_then_returns_two),
         "check failed: first\nthe test returned a termination value with a non-zero status code (2) which "
         "indicates a failure"},
        {test("checks_then_throws_int", &checks_then_throws_int),
         "check failed: first\nuncaught exception of type `int`"},
        {test("checks_on_a_helper_thread", &checks_on_a_helper_thread), "check failed: from a helper"},
        {test("stops_on_a_helper_thread", &stops_on_a_helper_thread), "stopped in a helper"},
        {test("throws_on_a_helper_thread", &throws_on_a_helper_thread), "thrown in a helper"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.entry).outcome, TestOutcome::failed()) << c.entry.name;
        // should_fail with the full joined text passes. With a text that is not in it, the outcome
        // carries a mismatch message that quotes the whole failure text.
        EXPECT_EQ(run(c.entry.should_fail(c.failure_text)).outcome, TestOutcome::ok()) << c.entry.name;
        EXPECT_EQ(run(c.entry.should_fail("absent")).outcome,
                  TestOutcome::failed_with_message("panic did not contain expected string\n      panic message: " +
                                                   quoted_text(c.failure_text) +
                                                   "\n expected substring: \"absent\""))
            << c.entry.name;
    }

    // Each report lands in the output where its check failed.
    const std::string output = run(test("checks_then_fails", &checks_then_fails)).output;
    // Each find starts from the previous match, so all four finds succeed only when the reports
    // and the printed line appear in this order.
    const auto first = output.find(":\ncheck_equal failed: expected left == right\n left: 1\nright: 2\n");
    const auto between = output.find("between\n", first);
    const auto second = output.find(":\ncheck failed: second\n", between);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_NE(between, std::string::npos) << output;
    EXPECT_NE(second, std::string::npos) << output;
    EXPECT_NE(output.find(":\nthird\n", second), std::string::npos) << output;
}

TEST_F(RunTest, RecordedFailuresFailABenchmark) {
    const TestEntry entry = bench("benchmark_with_failing_check", &benchmark_with_failing_check);
    const TestResult measured = measure(entry);
    EXPECT_EQ(measured.outcome, TestOutcome::failed());
    EXPECT_NE(measured.output.find(":\ncheck failed: after measuring\n"), std::string::npos) << measured.output;
    // Run as a plain test, the same body also fails, because the check records its failure on
    // either path.
    EXPECT_EQ(run(entry).outcome, TestOutcome::failed());
}

// Many threads print at once, half of them captured: each buffer holds exactly
// its own thread's lines, and the others pass through to the console.
TEST_F(RunTest, ConcurrentWritersKeepTheirOwnOutput) {
    // Eight threads each run 200 writes. Even-numbered threads capture into their own context, and
    // odd-numbered ones are not captured.
    constexpr int thread_count = 8;
    constexpr int line_count = 200;
    std::vector<std::shared_ptr<TestContext>> tests;
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) tests.push_back(std::make_shared<TestContext>());
    for (int t = 0; t < thread_count; ++t) {
        // Each thread holds its own shared_ptr to its context, and the scope is per thread, so no
        // buffer is shared between threads.
        threads.emplace_back([t, test = tests[static_cast<std::size_t>(t)]] {
            const bool captured = t % 2 == 0;
            TestScope scope(test, captured);
            for (int line = 0; line < line_count; ++line) {
                if (captured) {
                    std::cout << "captured " << t << '\n';
                } else {
                    std::cout << "";  // passes through to the console, writing nothing
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < thread_count; t += 2) {
        std::string expected;
        for (int line = 0; line < line_count; ++line) expected += "captured " + std::to_string(t) + "\n";
        // contents() reads the buffer without emptying it. Each even-numbered thread's buffer must
        // equal exactly its own 200 lines.
        EXPECT_EQ(tests[static_cast<std::size_t>(t)]->output().contents(), expected);
    }
}

}  // namespace
}  // namespace proctor
