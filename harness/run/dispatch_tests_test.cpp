/*
 * Drives dispatch_tests against a RecordingEvents that logs every report call as an Event, and
 * checks report order, how many tests run at once, outcome and captured output, thread names, the
 * thread-limit fallbacks, long-running warnings, fail-fast and report errors. The test bodies
 * coordinate through globals (slow_gate, both_running, the observed fields), so each test resets
 * the globals it uses before dispatching. Thread starts are swapped in through
 * DispatchSettings::start_thread so that tests can count, inspect, wrap or refuse them.
 */
#include "run/dispatch_tests.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread.hpp"
#include "run/failure_report.hpp"
#include "run/standard_streams.hpp"
#include "testing/limited_thread_starter.hpp"
#include "testing/starting_line.hpp"

namespace proctor {
namespace {

using namespace std::chrono_literals;

// A flag the test bodies wait on; bodies are plain functions, so they share globals.
class Gate {
public:
    // The flag is set under the lock, but the notify comes after the lock is released. A waiter
    // that checks the flag after open() returns at once, so an open() that comes before wait() is
    // not lost.
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        // The predicate also covers spurious wakeups: wait() only returns once open_ is true.
        opened_.wait(lock, [&] { return open_; });
    }
    // Wakes no one. Tests call this before each dispatch because the gate is global and an earlier
    // test may have left it open.
    void close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Shared by every test that uses waits_for_slow_gate. Earlier tests leave it open, so it must be
// closed before it is used again.
Gate slow_gate;
// Points at a StartingLine on the stack of the test using it, so it is valid only during that
// test's dispatch.
platform::StartingLine* both_running = nullptr;
// Guards observed_thread_name, observed_thread_id and running_thread_ids, which worker threads
// write while the calling thread may read them.
std::mutex observed_mutex;
std::string observed_thread_name;
// These keep the values from the last records_thread run across tests. A test reading them relies
// on its own dispatch having run that body.
std::uint64_t observed_thread_id = 0;

void passes() {}
// fail writes the report into the test's captured standard error and then throws TestFailure. The
// harness catches it on the test's thread, which is why the captured output contains "boom".
void fails() { fail("boom"); }
void waits_for_slow_gate() { slow_gate.wait(); }
// Returns only after two callers have arrived, so two of these bodies finish only when they run at
// the same time.
void meets_the_other() { both_running->arrive_and_wait(); }
void records_thread() {
    std::lock_guard lock(observed_mutex);
    observed_thread_name = current_thread_name();
    observed_thread_id = platform::current_thread_id();
}
// 150ms is far longer than the 1ms warning_time that OneThreadNeverWarns uses.
void sleeps_briefly() { std::this_thread::sleep_for(150ms); }
std::vector<std::uint64_t> running_thread_ids;
// Atomic because worker threads load it while the test body stores it before dispatching.
std::atomic<const testing::ThreadLimit*> watched_limit{nullptr};
// Still running when a start is refused, so that one is.
void records_thread_after_a_refusal() {
    while (watched_limit.load()->refusals.load() == 0) std::this_thread::yield();
    // The id is pushed only after some start has been refused, so this test's worker was still
    // running when that refusal happened.
    std::lock_guard lock(observed_mutex);
    running_thread_ids.push_back(platform::current_thread_id());
}

struct Event {
    std::string kind;
    std::string name;
    // Defaults to ok, so a start or timeout event compares equal on kind and name alone.
    TestOutcome outcome = TestOutcome::ok();

    friend bool operator==(const Event&, const Event&) = default;
};

// Only kind and name are printed in gtest messages; a mismatch in outcome alone shows two
// identical-looking events.
std::ostream& operator<<(std::ostream& out, const Event& event) { return out << event.kind << ' ' << event.name; }

// Records every report call, each result with the captured output its test
// left (as the run's reporter takes it); may open a gate on a warning and fail
// a call.
class RecordingEvents final : public DispatchEvents {
public:
    IoStatus on_test_start(const TestEntry& entry, const std::shared_ptr<TestContext>& test) override {
        // Ignored tests and tests not run get a null context. They are not stored, so their
        // results keep their empty output.
        if (test != nullptr) tests_[std::string(entry.name)] = test;
        return record({"start", std::string(entry.name)});
    }
    IoStatus on_timeout(const TestEntry& entry) override {
        // The gate opens before the call is recorded, so a test waiting on it may finish as soon
        // as it has been announced.
        if (gate_on_timeout != nullptr) gate_on_timeout->open();
        return record({"timeout", std::string(entry.name)});
    }
    IoStatus on_result(TestResult result) override {
        // Opens on every result, so a test waiting on this gate can end only after some other
        // result has been reported.
        if (gate_on_result != nullptr) gate_on_result->open();
        if (const auto test = tests_.find(std::string(result.entry.name)); test != tests_.end()) {
            // Takes the captured output from the context given at start, as the run's reporter
            // does, since the result arrives without it.
            result.output = test->second->output().take();
        }
        results.push_back(result);
        return record({"result", std::string(result.entry.name), result.outcome});
    }

    std::vector<Event> events;
    std::vector<TestResult> results;
    Gate* gate_on_timeout = nullptr;
    Gate* gate_on_result = nullptr;
    // SIZE_MAX means never fail. Otherwise the call that would record event number fail_at_call
    // returns an error instead, so events.size() then equals fail_at_call.
    std::size_t fail_at_call = SIZE_MAX;

private:
    std::map<std::string, std::shared_ptr<TestContext>> tests_;

    IoStatus record(Event event) {
        // The error comes before the push, so the failing call leaves no event behind.
        if (events.size() == fail_at_call) return IoError::other("disk full");
        events.push_back(std::move(event));
        return {};
    }
};

// Failure reports reach the capture buffers through the routed standard streams.
class DispatchTests : public ::testing::Test {
protected:
    void SetUp() override { route_standard_streams(); }
};

DispatchSettings settings_with(std::size_t threads) {
    DispatchSettings settings;
    settings.thread_count = threads;
    // Capture is on so that each result carries its test's output through the context.
    settings.test_run.capture = true;
    return settings;
}

Event start(std::string name) { return {"start", std::move(name)}; }
Event timeout(std::string name) { return {"timeout", std::move(name)}; }
Event result(std::string name, TestOutcome outcome = TestOutcome::ok()) {
    return {"result", std::move(name), std::move(outcome)};
}

// Slow's gate opens only when a result comes in. Reporting in start order would block forever, so
// the only order that can finish is quick's result first, then slow's.
TEST_F(DispatchTests, ReportsResultsInFinishingOrderWhileOthersRun) {
    slow_gate.close();
    const std::vector<TestEntry> tests = {test("slow", &waits_for_slow_gate), test("quick", &passes)};
    RecordingEvents events;
    events.gate_on_result = &slow_gate;  // the slow test ends once another result is in
    const auto ended = dispatch_tests(tests, settings_with(2), events);
    ASSERT_TRUE(ended.ok());
    EXPECT_EQ(ended.value(), DispatchEnd::all_reported);
    EXPECT_EQ(events.events, (std::vector<Event>{start("slow"), start("quick"), result("quick"), result("slow")}));
}

TEST_F(DispatchTests, RunsAsManyTestsAtOnceAsThreads) {
    // A line for two: tests a and b must both be running before either can return. c then runs
    // once a thread is free.
    platform::StartingLine line(2);
    both_running = &line;
    const std::vector<TestEntry> tests = {test("a", &meets_the_other), test("b", &meets_the_other),
                                          test("c", &passes)};
    RecordingEvents events;
    ASSERT_TRUE(dispatch_tests(tests, settings_with(2), events).ok());
    EXPECT_EQ(events.results.size(), 3u);
}

TEST_F(DispatchTests, JudgesEachEndingAndKeepsCapturedOutput) {
    const std::vector<TestEntry> tests = {test("passes", &passes), test("fails", &fails),
                                          test("expected", &fails).should_fail()};
    // Each case runs with one thread and with two. The expected test fails but is marked
    // should_fail, so it is judged ok while still keeping its failure report.
    for (std::size_t threads : {1u, 2u}) {
        RecordingEvents events;
        ASSERT_TRUE(dispatch_tests(tests, settings_with(threads), events).ok());
        ASSERT_EQ(events.results.size(), 3u);
        for (const TestResult& reported : events.results) {
            if (reported.entry.name == "passes") {
                EXPECT_EQ(reported.outcome, TestOutcome::ok());
                EXPECT_EQ(reported.output, "");
            } else {
                // For the should_fail test, "fails" is false, so its expected outcome is ok.
                EXPECT_EQ(reported.outcome, reported.entry.name == "fails" ? TestOutcome::failed() : TestOutcome::ok());
                EXPECT_NE(reported.output.find("thread '" + std::string(reported.entry.name) + "' ("),
                          std::string::npos);
                EXPECT_NE(reported.output.find("boom\n"), std::string::npos);
            }
            // No time limits are set, so no duration is measured.
            EXPECT_FALSE(reported.duration.has_value());
        }
    }
}

TEST_F(DispatchTests, MeasuresDurationOnlyWithTimeLimits) {
    const std::vector<TestEntry> tests = {test("passes", &passes)};
    DispatchSettings settings = settings_with(1);
    // A default TimeLimits is enough to turn on duration measurement.
    settings.test_run.time_limits = TimeLimits{};
    RecordingEvents events;
    ASSERT_TRUE(dispatch_tests(tests, settings, events).ok());
    EXPECT_TRUE(events.results.at(0).duration.has_value());
}

TEST_F(DispatchTests, IgnoredTestsAndTestsNotRunStartNoThread) {
    struct Case {
        bool run_tests;
        TestEntry entry;
    };
    // One entry is marked ignored while tests run; the other is a plain entry while run_tests is
    // off. Both must be reported Ignored.
    const Case cases[] = {{true, test("marked", &fails).ignored("slow")}, {false, test("not_run", &fails)}};
    for (const Case& c : cases) {
        DispatchSettings settings = settings_with(2);
        settings.run_tests = c.run_tests;
        int threads_started = 0;
        // Counts starts but still starts real threads, so an unexpected start would show up in the
        // count rather than break the run.
        settings.start_thread = [&](const std::string& name, std::size_t stack, std::function<void()> body) {
            ++threads_started;
            return platform::start_thread(name, stack, std::move(body));
        };
        RecordingEvents events;
        const std::vector<TestEntry> tests = {c.entry};
        ASSERT_TRUE(dispatch_tests(tests, settings, events).ok());
        EXPECT_EQ(threads_started, 0);
        ASSERT_EQ(events.results.size(), 1u);
        EXPECT_EQ(events.results[0].outcome, TestOutcome::ignored());
        EXPECT_FALSE(events.results[0].duration.has_value());
        EXPECT_EQ(events.results[0].output, "");
    }
}

TEST_F(DispatchTests, WorkerThreadIsNamedAfterTheWholeTestName) {
    // The name is longer than some OS thread-name limits. Both the name passed to the starter and
    // the harness's own name (current_thread_name) must be the whole name.
    const std::string name = "a_test_name_longer_than_fifteen_bytes";
    std::string started_name;
    std::size_t started_stack = 0;
    DispatchSettings settings = settings_with(1);
    settings.start_thread = [&](const std::string& thread_name, std::size_t stack, std::function<void()> body) {
        started_name = thread_name;
        started_stack = stack;
        return platform::start_thread(thread_name, stack, std::move(body));
    };
    const std::vector<TestEntry> tests = {test(name, &records_thread)};
    RecordingEvents events;
    ASSERT_TRUE(dispatch_tests(tests, settings, events).ok());
    EXPECT_EQ(started_name, name);
    // The stack size the dispatch asks for: 2 MiB.
    EXPECT_EQ(started_stack, 2u * 1024 * 1024);
    EXPECT_EQ(observed_thread_name, name);
    EXPECT_NE(observed_thread_id, platform::current_thread_id());
}

TEST_F(DispatchTests, ThreadLimitRunsTheTestOnTheCallingThread) {
    DispatchSettings settings = settings_with(2);
    settings.start_thread = [](const std::string&, std::size_t, std::function<void()>) -> platform::ThreadStartResult {
        // True marks a resource-limit refusal. With every start refused and no worker left, each
        // test runs on the calling thread.
        return platform::ThreadStartError{true, "Resource temporarily unavailable (os error 11)"};
    };
    const std::vector<TestEntry> tests = {test("records_thread", &records_thread), test("fails", &fails)};
    RecordingEvents events;
    ASSERT_TRUE(dispatch_tests(tests, settings, events).ok());
    EXPECT_EQ(observed_thread_id, platform::current_thread_id());
    EXPECT_EQ(events.events, (std::vector<Event>{start("records_thread"), start("fails"), result("records_thread"),
                                                 result("fails", TestOutcome::failed())}));
}

// The OS here runs one worker at a time: every start while one runs is refused.
TEST_F(DispatchTests, ThreadLimitJoinsAFinishedWorkerBeforeRunningATestItself) {
    // Three threads are allowed, but the OS allows one worker. Each body spins until some start
    // has been refused, so the first worker is still running when the second start fails. The
    // dispatch must take in that worker's result and join it, then retry; it must not fall back to
    // running the test itself.
    DispatchSettings settings = settings_with(3);
    const auto limit = std::make_shared<testing::ThreadLimit>(1);
    settings.start_thread = testing::limited_thread_starter(limit);
    // Set before dispatching, since the bodies dereference it without a null check.
    watched_limit = limit.get();
    running_thread_ids.clear();
    const std::vector<TestEntry> tests = {test("a", &records_thread_after_a_refusal),
                                          test("b", &records_thread_after_a_refusal),
                                          test("c", &records_thread_after_a_refusal)};
    RecordingEvents events;
    ASSERT_TRUE(dispatch_tests(tests, settings, events).ok());
    EXPECT_EQ(events.results.size(), 3u);
    // At least one refusal shows the retry path was taken. Every recorded id differing from the
    // caller shows no test fell back to the calling thread.
    EXPECT_GT(limit->refusals.load(), 0u);
    ASSERT_EQ(running_thread_ids.size(), 3u);
    for (std::uint64_t id : running_thread_ids) EXPECT_NE(id, platform::current_thread_id());
}

// Memory runs out where the harness takes over from the body: on a worker or
// on the calling thread, each test still gets its one result.
TEST_F(DispatchTests, HarnessFailureAfterTheBodyFailsTheTest) {
    const auto refuse_all = [](const std::string&, std::size_t, std::function<void()>) -> platform::ThreadStartResult {
        return platform::ThreadStartError{true, "Resource temporarily unavailable (os error 11)"};
    };
    // With on_workers false every start is refused, so both tests run on the calling thread.
    for (const bool on_workers : {true, false}) {
        DispatchSettings settings = settings_with(2);
        // Throws after each body, where the harness records the result. Both tests must then fail
        // with the harness message, and the failing test still keeps its captured "boom".
        settings.test_run.after_body = [] { throw std::bad_alloc(); };
        if (!on_workers) settings.start_thread = refuse_all;
        const std::vector<TestEntry> tests = {test("passes", &passes), test("fails", &fails)};
        RecordingEvents events;
        ASSERT_TRUE(dispatch_tests(tests, settings, events).ok());
        ASSERT_EQ(events.results.size(), 2u);
        for (const TestResult& reported : events.results) {
            EXPECT_EQ(reported.outcome, TestOutcome::failed_with_message(
                                            "the harness could not record this test's result: std::bad_alloc"));
            EXPECT_EQ(reported.output.find("boom\n") != std::string::npos, reported.entry.name == "fails");
        }
    }
}

TEST_F(DispatchTests, OtherThreadStartFailureStopsTheProgram) {
    DispatchSettings settings = settings_with(2);
    // False marks a refusal that is not a resource limit. The dispatch stops through fail, and the
    // TestFailure it throws leaves dispatch_tests here.
    settings.start_thread = [](const std::string&, std::size_t, std::function<void()>) -> platform::ThreadStartResult {
        return platform::ThreadStartError{false, "Operation not permitted (os error 1)"};
    };
    const std::vector<TestEntry> tests = {test("passes", &passes)};
    RecordingEvents events;
    try {
        (void)dispatch_tests(tests, settings, events);
        FAIL() << "the dispatch went on";
    } catch (const TestFailure& failure) {
        EXPECT_EQ(failure.message(), "failed to spawn thread to run test: Operation not permitted (os error 1)");
    }
}

// One thread takes the result from the joined worker, more from the channel: both see the late failure.
TEST_F(DispatchTests, FailureAfterDeliveringSuccessFailsTheTest) {
    for (const std::size_t threads : {1, 2}) {
        DispatchSettings settings = settings_with(threads);
        // Wraps every worker body to throw after it returns, which is after the result is
        // delivered. The passing tests must become failures; "fails" keeps its own, earlier
        // failure.
        settings.start_thread = [](const std::string& name, std::size_t stack, std::function<void()> body) {
            return platform::start_thread(name, stack, [body = std::move(body)] {
                body();
                throw TestFailure("late", SourceLocation::current());
            });
        };
        const std::vector<TestEntry> tests = {test("passes", &passes), test("fails", &fails), test("also", &passes)};
        RecordingEvents events;
        ASSERT_TRUE(dispatch_tests(tests, settings, events).ok());
        ASSERT_EQ(events.results.size(), tests.size()) << threads;
        for (const TestResult& reported : events.results) {
            EXPECT_EQ(reported.outcome, reported.entry.name == "fails"
                                            ? TestOutcome::failed()
                                            : TestOutcome::failed_with_message("panicked after reporting success"))
                << threads;
        }
    }
}

TEST_F(DispatchTests, LongRunningTestIsAnnouncedOnceBeforeItsResult) {
    slow_gate.close();
    DispatchSettings settings = settings_with(2);
    // A one-second warning. Slow ends only when on_timeout opens its gate, so quick's result comes
    // first, then slow's single timeout and its result.
    settings.warning_time = 1s;
    RecordingEvents events;
    events.gate_on_timeout = &slow_gate;  // the slow test ends once it has been announced
    const std::vector<TestEntry> tests = {test("slow", &waits_for_slow_gate), test("quick", &passes)};
    ASSERT_TRUE(dispatch_tests(tests, settings, events).ok());
    EXPECT_EQ(events.events,
              (std::vector<Event>{start("slow"), start("quick"), result("quick"), timeout("slow"), result("slow")}));
}

TEST_F(DispatchTests, OneThreadNeverWarns) {
    // Each sleep far exceeds the 1ms warning time, yet one thread reports no timeout. Starts and
    // results alternate because each test ends before the next starts.
    DispatchSettings settings = settings_with(1);
    settings.warning_time = 1ms;
    const std::vector<TestEntry> tests = {test("sleeps", &sleeps_briefly), test("sleeps_too", &sleeps_briefly)};
    RecordingEvents events;
    ASSERT_TRUE(dispatch_tests(tests, settings, events).ok());
    EXPECT_EQ(events.events,
              (std::vector<Event>{start("sleeps"), result("sleeps"), start("sleeps_too"), result("sleeps_too")}));
}

TEST_F(DispatchTests, FailFastStopsAtTheFirstFailureAndAbandonsRunningTests) {
    slow_gate.close();
    DispatchSettings settings = settings_with(2);
    settings.fail_fast = true;
    // Both threads are taken by slow and fails. The failing result stops the dispatch before
    // never_started can begin, and slow's result is never reported.
    const std::vector<TestEntry> tests = {test("slow", &waits_for_slow_gate), test("fails", &fails),
                                          test("never_started", &passes)};
    RecordingEvents events;
    const auto ended = dispatch_tests(tests, settings, events);
    slow_gate.open();  // the abandoned worker delivers into the channel it still owns
    ASSERT_TRUE(ended.ok());
    EXPECT_EQ(ended.value(), DispatchEnd::stopped_at_failure);
    EXPECT_EQ(events.events,
              (std::vector<Event>{start("slow"), start("fails"), result("fails", TestOutcome::failed())}));
}

TEST_F(DispatchTests, FailFastInOneThreadStopsBeforeTheNextTest) {
    DispatchSettings settings = settings_with(1);
    settings.fail_fast = true;
    // With one thread, passes would start only after fails's result; fail-fast stops before that.
    const std::vector<TestEntry> tests = {test("fails", &fails), test("passes", &passes)};
    RecordingEvents events;
    const auto ended = dispatch_tests(tests, settings, events);
    ASSERT_TRUE(ended.ok());
    EXPECT_EQ(ended.value(), DispatchEnd::stopped_at_failure);
    EXPECT_EQ(events.events, (std::vector<Event>{start("fails"), result("fails", TestOutcome::failed())}));
}

TEST_F(DispatchTests, ReportErrorStopsAtOnce) {
    // Call 0 is a's start, 1 is a's result, 2 is b's start. Each failing call must end the
    // dispatch with its error and no further events.
    for (std::size_t failing_call : {0u, 1u, 2u}) {
        RecordingEvents events;
        events.fail_at_call = failing_call;
        const std::vector<TestEntry> tests = {test("a", &passes), test("b", &passes)};
        const auto ended = dispatch_tests(tests, settings_with(1), events);
        ASSERT_FALSE(ended.ok());
        EXPECT_EQ(ended.error().description, "disk full");
        EXPECT_EQ(events.events.size(), failing_call);
    }
}

TEST_F(DispatchTests, NoTestsReportsNothing) {
    RecordingEvents events;
    // An empty span with four threads makes no report calls and still ends ok.
    const auto ended = dispatch_tests({}, settings_with(4), events);
    ASSERT_TRUE(ended.ok());
    EXPECT_TRUE(events.events.empty());
}

}  // namespace
}  // namespace proctor
