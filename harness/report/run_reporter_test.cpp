/*
 * Checks RunReporter's order of work for each call, its tally and its rules for ending a run. Most
 * tests hand it a RecordingWriter, which turns each writer call into a string. At each result it
 * also notes the tally's passed count and the whole log file, so one expected list shows that the
 * log line is written before the writer runs and that the count comes after it. Other tests drive
 * a full run through report_run with a PrettyWriter and a PlainConsole and compare the console
 * text. Log files live in a TemporaryDirectory, and one test writes to /dev/full so that the log
 * fails.
 */
#include "report/run_reporter.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include <proctor/testing/file_contents.hpp>
#include <proctor/testing/temporary_directory.hpp>

#include "report/pretty_writer.hpp"
#include "testing/report_builders.hpp"

namespace proctor {
namespace {

using namespace testing;

// Records the calls it gets, what the log file held and what the tally counted
// at each result, and fails the calls it is told to.
class RecordingWriter final : public ReportWriter {
public:
    // With an empty path on_result reads no log file, so a writer made this way can serve a
    // reporter that logs nothing.
    explicit RecordingWriter(std::string log_path = {}) : log_path_(std::move(log_path)) {}

    std::vector<std::string> calls;
    bool fail_results = false;

    IoStatus on_discovery_start() override { return record("discovery start"); }
    IoStatus on_test_discovered(const TestEntry& entry, std::string_view) override {
        return record("discovered " + std::string(entry.name));
    }
    IoStatus on_discovery_finish(const DiscoveryTally&) override { return record("discovery finish"); }
    IoStatus on_run_start(std::uint64_t count, std::optional<std::uint64_t> seed) override {
        return record("run start " + std::to_string(count) + (seed ? " seed " + std::to_string(*seed) : ""));
    }
    IoStatus on_test_start(const TestEntry& entry) override { return record("start " + std::string(entry.name)); }
    IoStatus on_timeout(const TestEntry& entry) override { return record("timeout " + std::string(entry.name)); }
    // The passed count is read before the reporter counts this result, so the first result of a
    // run shows 0. The log is read after the reporter wrote this test's line, so it already holds
    // that line.
    IoStatus on_result(const TestResult& result, const RunTally& tally) override {
        std::string call = "result " + std::string(result.entry.name) + " after " + std::to_string(tally.passed) +
                           " passed";
        if (!log_path_.empty()) call += ", log: " + read_file(log_path_).value_or("<unreadable>");
        // The refusal returns before record, so calls gets no entry for the refused result.
        if (fail_results) return IoError::other("result refused");
        return record(call);
    }
    // Success depends on the tally alone: any failed count, time-limit failures included, makes
    // the run fail.
    IoResult<bool> on_run_finish(const RunTally& tally) override {
        record("run finish");
        return tally.failed == 0;
    }
    // Writes one line from the counts it is given; ending.names.size() shows how much room the
    // reporter gave for sorting names.
    void write_abrupt_ending(ByteSink& out, const RunTally& tally, const AbruptEnding& ending) const override {
        out.put("abrupt ending after " + std::to_string(tally.passed) + " passed, " +
                std::to_string(ending.running.size()) + " running, room for " + std::to_string(ending.names.size()) +
                " names");
    }

private:
    IoStatus record(std::string call) {
        calls.push_back(std::move(call));
        return {};
    }
    std::string log_path_;
};

// Builds a reporter without a JUnit file; creation is expected to succeed.
std::unique_ptr<RunReporter> make_reporter(const RunOptions& options, std::unique_ptr<ReportWriter> writer) {
    auto created = RunReporter::create(options, std::move(writer));
    EXPECT_TRUE(created.ok());
    return std::move(created.value());
}

// on_filtered_out leaves no entry in calls, so the expected calls start at run start. The tally
// still keeps the filtered-out count and the elapsed time passed to on_run_finish.
TEST(RunReporter, LogsBeforeTheWriterAndCountsAfterIt) {
    testing::TemporaryDirectory dir;
    const std::string path = dir.file("run.log");
    auto owned = std::make_unique<RecordingWriter>(path);
    RecordingWriter& writer = *owned;
    auto reporter = make_reporter(logging_to(path), std::move(owned));

    const TestEntry a = entry_named("a");
    const TestEntry b = entry_named("b");
    EXPECT_EQ(reporter->on_filtered_out(4), std::nullopt);
    EXPECT_EQ(reporter->on_run_start(2, 9), std::nullopt);
    EXPECT_EQ(reporter->on_test_start(a), std::nullopt);
    EXPECT_EQ(reporter->on_test_start(b), std::nullopt);
    EXPECT_EQ(reporter->on_timeout(b), std::nullopt);
    EXPECT_EQ(reporter->on_result(result_of(a, TestOutcome::ok())), std::nullopt);
    EXPECT_EQ(reporter->on_result(result_of(b, TestOutcome::ok())), std::nullopt);
    auto succeeded = reporter->on_run_finish(std::chrono::seconds(2));
    ASSERT_TRUE(succeeded.ok());
    EXPECT_TRUE(succeeded.value());

    // Result b sees passed 1 because a was counted after its writer call, and by then the log
    // holds both lines.
    const std::vector<std::string> expected{
        "run start 2 seed 9", "start a", "start b", "timeout b",
        "result a after 0 passed, log: ok a\n", "result b after 1 passed, log: ok a\nok b\n", "run finish",
    };
    EXPECT_EQ(writer.calls, expected);
    EXPECT_EQ(reporter->tally().filtered_out, 4u);
    EXPECT_EQ(reporter->tally().total, 2u);
    EXPECT_EQ(reporter->tally().elapsed, std::chrono::seconds(2));
}

// Test a is reported before the ending, while b and c are still running. The log gets a failed
// line for each running test, in the order given, after the earlier ok line. The writer sees room
// for 3 names, the count announced at run start, although the ending was passed with no names.
TEST(RunReporter, AbruptEndingLogsTheRunningTestsAndGivesTheWriterRoomForEveryName) {
    testing::TemporaryDirectory dir;
    const std::string path = dir.file("run.log");
    auto reporter = make_reporter(logging_to(path), std::make_unique<RecordingWriter>());
    const TestEntry a = entry_named("a");
    const TestEntry b = entry_named("b");
    const TestEntry c = entry_named("c");
    EXPECT_EQ(reporter->on_run_start(3, std::nullopt), std::nullopt);
    EXPECT_EQ(reporter->on_result(result_of(a, TestOutcome::ok())), std::nullopt);

    // Each running test holds its entry, its captured output so far and the reason that its log
    // line carries.
    const RunningTest running[] = {{&b, "b printed", "the test crashed the process: signal X", 0, {}},
                                   {&c, "", "the process crashed while the test ran: signal X", 1, {}}};
    std::string report;
    StringSink sink(report);
    reporter->write_abrupt_ending(sink, AbruptEnding{running, "crash", std::chrono::seconds(1), {}, {}});
    EXPECT_EQ(report, "abrupt ending after 1 passed, 2 running, room for 3 names");
    EXPECT_EQ(read_file(path), "ok a\n"
                               "failed: the test crashed the process: signal X b\n"
                               "failed: the process crashed while the test ran: signal X c\n");
}

// One result of each of the six outcome kinds. failed, failed_with_message and time_limit_exceeded
// all count as failed (3). The measured result is counted but listed nowhere, and the time-limit
// failure goes to its own list instead of failures.
TEST(RunReporter, TallyCountsAndListsEveryOutcome) {
    RunOptions options;
    options.show_output = true;
    auto reporter = make_reporter(options, std::make_unique<RecordingWriter>());
    const TestEntry ok = entry_named("ok");
    const TestEntry failed = entry_named("failed");
    const TestEntry message = entry_named("message");
    const TestEntry ignored = entry_named("ignored");
    const TestEntry measured = bench("measured", nullptr);
    const TestEntry slow = entry_named("slow");
    reporter->on_run_start(6, std::nullopt);
    reporter->on_result(result_of(ok, TestOutcome::ok(), "out ok"));
    reporter->on_result(result_of(failed, TestOutcome::failed(), "out failed"));
    reporter->on_result(result_of(message, TestOutcome::failed_with_message("why"), "out\n"));
    reporter->on_result(result_of(ignored, TestOutcome::ignored()));
    reporter->on_result(result_of(measured, TestOutcome::measured(BenchSummary{})));
    reporter->on_result(result_of(slow, TestOutcome::time_limit_exceeded(), "out slow"));

    const RunTally& tally = reporter->tally();
    EXPECT_TRUE(tally.show_output);
    EXPECT_EQ(tally.passed, 1u);
    EXPECT_EQ(tally.failed, 3u);
    EXPECT_EQ(tally.ignored, 1u);
    EXPECT_EQ(tally.measured, 1u);
    // Joins output and note the way the end-of-run sections show them, so a note appears right
    // after the captured bytes.
    const auto listed = [](const std::vector<TestOutput>& list) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const TestOutput& item : list) pairs.emplace_back(item.entry.name, item.output + item.note);
        return pairs;
    };
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(listed(tally.successes), (Pairs{{"ok", "out ok"}}));
    // The harness's reason follows the captured bytes with no line feed of its own.
    EXPECT_EQ(listed(tally.failures), (Pairs{{"failed", "out failed"}, {"message", "out\nnote: why"}}));
    // An ignored outcome built without a message leaves the note empty.
    EXPECT_EQ(listed(tally.ignores), (Pairs{{"ignored", ""}}));
    EXPECT_EQ(listed(tally.time_failures), (Pairs{{"slow", "out slow"}}));

    auto succeeded = reporter->on_run_finish(std::chrono::seconds(1));
    ASSERT_TRUE(succeeded.ok());
    // The writer's answer decides the result, and three failures make it false.
    EXPECT_FALSE(succeeded.value());
}

// Without show_output passes are never listed, so neither they nor their output are kept to the end of the run.
TEST(RunReporter, PassesAreKeptOnlyWhenTheirOutputIsShown) {
    // The same two results are used in both modes, and the failure is listed with its output
    // either way.
    for (const bool show_output : {false, true}) {
        RunOptions options;
        options.show_output = show_output;
        auto reporter = make_reporter(options, std::make_unique<RecordingWriter>());
        reporter->on_run_start(2, std::nullopt);
        reporter->on_result(result_of(entry_named("ok"), TestOutcome::ok(), "out ok"));
        reporter->on_result(result_of(entry_named("failed"), TestOutcome::failed(), "out failed"));
        const RunTally& tally = reporter->tally();
        EXPECT_EQ(tally.passed, 1u);
        ASSERT_EQ(tally.successes.size(), show_output ? 1u : 0u);
        if (show_output) {
            EXPECT_EQ(tally.successes[0].output, "out ok");
        }
        ASSERT_EQ(tally.failures.size(), 1u);
        EXPECT_EQ(tally.failures[0].output, "out failed") << show_output;
    }
}

// The writer's error is returned as it stands and the result is left uncounted, since the tally is
// updated only after the writer succeeds.
TEST(RunReporter, FailedWriterLeavesTheResultUncounted) {
    auto owned = std::make_unique<RecordingWriter>();
    owned->fail_results = true;
    auto reporter = make_reporter({}, std::move(owned));
    reporter->on_run_start(1, std::nullopt);
    const IoStatus error = reporter->on_result(result_of(entry_named("a"), TestOutcome::ok()));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description, "result refused");
    EXPECT_EQ(reporter->tally().passed, 0u);
    EXPECT_TRUE(reporter->tally().successes.empty());
}

// The log write comes first, so when it fails neither the writer nor the tally sees the result:
// calls stays at run start and passed stays at 0.
TEST(RunReporter, FailedLogWriteKeepsTheResultFromWriterAndTally) {
    // Writes to this device always fail for want of space.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    auto owned = std::make_unique<RecordingWriter>();
    RecordingWriter& writer = *owned;
    auto reporter = make_reporter(logging_to("/dev/full"), std::move(owned));
    reporter->on_run_start(1, std::nullopt);
    const IoStatus error = reporter->on_result(result_of(entry_named("a"), TestOutcome::ok()));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, IoError::Kind::os);
    EXPECT_EQ(writer.calls, std::vector<std::string>{"run start 1"});
    EXPECT_EQ(reporter->tally().passed, 0u);
}

// Without fail-fast, reporting one result of two announced throws at finish. With fail-fast, one
// of three is accepted because the run stopped early, and the single failure makes it
// unsuccessful.
TEST(RunReporter, UnaccountedTestsAreAHarnessErrorUnlessFailFast) {
    auto reporter = make_reporter({}, std::make_unique<RecordingWriter>());
    reporter->on_run_start(2, std::nullopt);
    reporter->on_result(result_of(entry_named("a"), TestOutcome::ok()));
    EXPECT_THROW(reporter->on_run_finish(std::chrono::seconds(1)), std::logic_error);

    RunOptions fail_fast;
    fail_fast.fail_fast = true;
    auto stopped = make_reporter(fail_fast, std::make_unique<RecordingWriter>());
    stopped->on_run_start(3, std::nullopt);
    stopped->on_result(result_of(entry_named("a"), TestOutcome::failed()));
    auto succeeded = stopped->on_run_finish(std::chrono::seconds(1));
    ASSERT_TRUE(succeeded.ok());
    EXPECT_FALSE(succeeded.value());
}

// A log left from an earlier run is emptied when the reporter opens it. A run with no results and
// 3 filtered-out tests still succeeds and prints the summary.
TEST(RunReporter, RunWithNothingSelectedEmptiesTheLogAndSucceeds) {
    testing::TemporaryDirectory dir;
    const std::string path = dir.file("run.log");
    write_file(path, "ok old_test\n");
    PlainConsole console;
    const auto succeeded =
        report_run(std::make_unique<PrettyWriter>(console.settings(true)), {}, logging_to(path), 3);
    ASSERT_TRUE(succeeded.ok());
    EXPECT_TRUE(succeeded.value());
    EXPECT_EQ(read_file(path), "");
    EXPECT_EQ(console.text(),
              "\nrunning 0 tests\n"
              "\ntest result: ok. 0 passed; 0 failed; 0 ignored; 0 measured; 3 filtered out; "
              "finished in 0.01s\n\n");
}

// Opening the log in a directory that does not exist makes creation fail with an os error, and the
// writer has printed nothing by then.
TEST(RunReporter, LogInAMissingDirectoryFailsBeforeAnyOutput) {
    testing::TemporaryDirectory dir;
    PlainConsole console;
    auto created =
        RunReporter::create(logging_to(dir.file("missing/run.log")), std::make_unique<PrettyWriter>(console.settings()));
    ASSERT_FALSE(created.ok());
    EXPECT_EQ(created.error().kind, IoError::Kind::os);
    EXPECT_EQ(console.text(), "");
}

}  // namespace
}  // namespace proctor
