/*
 * Checks that RunReporter::write_abrupt_ending ends a report in each output format exactly as a
 * normal end would have if every running test had failed with its message, and that a run ended
 * with no test running still reads as failed. Each ending builds a fresh reporter over a
 * PlainConsole and a log file in a temporary directory, reports the same finished results, starts
 * the running tests, then ends the run one way or the other; the console text and the log are
 * compared.
 */
#include "report/abrupt_ending.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <proctor/testing/file_contents.hpp>
#include <proctor/testing/temporary_directory.hpp>

#include "report/make_report_writer.hpp"
#include "report/run_reporter.hpp"
#include "testing/report_builders.hpp"

namespace proctor {
namespace {

using namespace testing;

// The test that brought the process down gets this message; a test merely running alongside it
// gets the next one.
const std::string crashed = "the test crashed the process: signal SIGSEGV (segmentation fault)";
const std::string bystander = "the process crashed while the test ran: signal SIGSEGV (segmentation fault)";
// 1230 ms is printed as "1.23s" or 1.23 in the summaries below.
constexpr std::chrono::milliseconds elapsed(1230);

TestEntry unit_entry(std::string_view name) {
    TestEntry entry = entry_named(name);
    entry.kind = TestKind::unit;
    return entry;
}

const TestEntry alpha = unit_entry("suite::alpha");
const TestEntry delta = entry_named("delta");
const TestEntry echo = entry_named("echo");
// Ignored so that the ignored count and section have an entry.
const TestEntry foxtrot = entry_named("foxtrot").ignored("later");
const TestEntry golf = entry_named("golf");
const TestEntry charlie = unit_entry("charlie");
const TestEntry bravo = entry_named("bravo");

// Finished before the process began to end: every outcome a section or count shows.
const std::vector<TestResult> finished = {
    result_of(alpha, TestOutcome::ok(), "alpha printed\n"),
    result_of(delta, TestOutcome::failed(), "delta printed\n"),
    result_of(echo, TestOutcome::failed_with_message("test did not panic as expected"), "echo printed\n"),
    result_of(foxtrot, TestOutcome::ignored()),
    result_of(golf, TestOutcome::time_limit_exceeded(), "golf printed\n"),
};

// Running when it ended, with output a report must escape or mend.
const std::vector<RunningTest> running_tests = {
    {&charlie, "half a line, ]]> <?x?> & \xff", crashed, 0, {}},
    {&bravo, "", bystander, 1, {}},
};

struct Ending {
    std::string report;
    std::string log;
};

// Multithreaded selects the console settings and whether more than one test may be running;
// show_output selects whether captured output is shown.
struct Case {
    OutputFormat format;
    bool multithreaded;
    bool show_output;
};

std::unique_ptr<RunReporter> make_reporter(const Case& c, PlainConsole& console, const std::string& log_path) {
    RunOptions options = logging_to(log_path);
    options.show_output = c.show_output;
    auto created = RunReporter::create(options, make_run_writer(c.format, console.settings(c.multithreaded)));
    EXPECT_TRUE(created.ok());
    return std::move(created.value());
}

// Reports the finished results, then starts the running tests as a dispatch does.
void report_until_the_end(RunReporter& reporter, std::span<const RunningTest> running) {
    // Two filtered-out tests give the filtered-out count a value other than zero.
    EXPECT_EQ(reporter.on_filtered_out(2), std::nullopt);
    // The planned total counts the running tests too, as a dispatch would have announced them.
    EXPECT_EQ(reporter.on_run_start(finished.size() + running.size(), std::nullopt), std::nullopt);
    for (const TestResult& result : finished) {
        EXPECT_EQ(reporter.on_test_start(result.entry), std::nullopt);
        EXPECT_EQ(reporter.on_result(result), std::nullopt);
    }
    // Running tests only start here; they get no result, as at a crash.
    for (const RunningTest& test : running) EXPECT_EQ(reporter.on_test_start(*test.entry), std::nullopt);
}

// The run as it would have ended had each running test failed with its message.
Ending normal_end(const Case& c, std::span<const RunningTest> running) {
    // A separate directory and console per ending keep the two outputs apart for comparison.
    TemporaryDirectory dir;
    PlainConsole console;
    auto reporter = make_reporter(c, console, dir.file("run.log"));
    report_until_the_end(*reporter, running);
    for (const RunningTest& test : running) {
        const TestResult result =
            result_of(*test.entry, TestOutcome::failed_with_message(std::string(test.message)), std::string(test.output));
        EXPECT_EQ(reporter->on_result(result), std::nullopt);
    }
    EXPECT_TRUE(reporter->on_run_finish(elapsed).ok());
    return {console.text(), read_file(dir.file("run.log")).value_or("<unreadable>")};
}

Ending abrupt_end(const Case& c, std::span<const RunningTest> running, std::string_view failure_type) {
    TemporaryDirectory dir;
    PlainConsole console;
    auto reporter = make_reporter(c, console, dir.file("run.log"));
    report_until_the_end(*reporter, running);
    std::string ending;
    StringSink sink(ending);
    // The ending goes to its own sink and is appended to the console text, so the compared report
    // is the whole output.
    reporter->write_abrupt_ending(sink, AbruptEnding{running, failure_type, elapsed, {}, {}});
    return {console.text() + ending, read_file(dir.file("run.log")).value_or("<unreadable>")};
}

class AbruptEndingOfEachFormat : public ::testing::TestWithParam<Case> {};

// The JUnit failure type is what tells the two apart; here it is the normal one.
TEST_P(AbruptEndingOfEachFormat, SaysWhatTheNormalEndSaysWhenTheRunningTestsFail) {
    // A single-threaded run has at most one test running, so only charlie is passed then.
    const std::span<const RunningTest> running =
        GetParam().multithreaded ? std::span<const RunningTest>(running_tests) : std::span(running_tests).first(1);
    const Ending normal = normal_end(GetParam(), running);
    const Ending abrupt = abrupt_end(GetParam(), running, "assert");
    EXPECT_EQ(abrupt.report, normal.report);
    EXPECT_EQ(abrupt.log, normal.log);
    // The log records a failure as "failed: <message> <name>".
    EXPECT_NE(abrupt.log.find("failed: " + crashed + " charlie\n"), std::string::npos) << abrupt.log;
}

INSTANTIATE_TEST_SUITE_P(Formats, AbruptEndingOfEachFormat,
                         ::testing::Values(Case{OutputFormat::pretty, false, false}, Case{OutputFormat::pretty, true, true},
                                           Case{OutputFormat::terse, false, true}, Case{OutputFormat::terse, true, false},
                                           Case{OutputFormat::json, true, false}, Case{OutputFormat::json, true, true},
                                           Case{OutputFormat::junit, true, false}, Case{OutputFormat::junit, true, true}));

// With no test running (a crash between tests, or in a thread of no test) the
// run still ends failed: a failing run never reads as a success.
TEST(AbruptEnding, WithNoTestRunningTheRunStillFails) {
    const TestResult passed = result_of(alpha, TestOutcome::ok());
    // Default options write no log; only the ending text is checked.
    const auto end_after_one_pass = [&](OutputFormat format) {
        PlainConsole console;
        auto created = RunReporter::create(RunOptions{}, make_run_writer(format, console.settings(true)));
        RunReporter& reporter = *created.value();
        // Two tests planned but only one result and none running, as when the process crashes
        // between tests.
        EXPECT_EQ(reporter.on_run_start(2, std::nullopt), std::nullopt);
        EXPECT_EQ(reporter.on_result(passed), std::nullopt);
        std::string ending;
        StringSink sink(ending);
        reporter.write_abrupt_ending(sink, AbruptEnding{{}, "crash", elapsed, {}, {}});
        return ending;
    };
    EXPECT_EQ(end_after_one_pass(OutputFormat::pretty),
              "\ntest result: FAILED. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; finished in 1.23s\n\n");
    EXPECT_EQ(end_after_one_pass(OutputFormat::json),
              "{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": 1, \"failed\": 0, \"ignored\": 0, "
              "\"measured\": 0, \"filtered_out\": 0, \"exec_time\": 1.23 }\n");
    // JUnit counts the abrupt end as one error while failures stays 0 and tests is the planned 2.
    EXPECT_EQ(end_after_one_pass(OutputFormat::junit),
              "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"1\" failures=\"0\" tests=\"2\" "
              "skipped=\"0\" ><testcase classname=\"suite\" name=\"alpha\" time=\"0\"/>"
              "<system-out/><system-err/></testsuite></testsuites>\n");
}

}  // namespace
}  // namespace proctor
