/*
 * Checks the console report writer's exact output, either by driving a whole run through
 * report_run or by calling single operations on one writer. The bytes are compared as they reach
 * an in-memory console or a terminal that renders colour changes and flushes as markers. The cases
 * cover per-test lines, the failure and success sections with captured output, the summary, mode
 * text in test heads, colouring by time limits, how output is split into writes and flushes, and
 * how a write error ends an operation.
 */
#include "report/pretty_writer.hpp"

#include <gtest/gtest.h>

#include "testing/recording_terminal.hpp"
#include "testing/report_builders.hpp"

namespace proctor {
namespace {

using namespace testing;
using std::chrono::milliseconds;

// Captured output of the failing test, which must appear verbatim under that test's stdout heading
// in the failures section.
const std::string failure_report =
    "\nthread 'beta' (4242) panicked at tests/math:7:5:\nboom\n"
    "note: run with `PROCTOR_BACKTRACE=1` environment variable to display a backtrace\n";

TEST(PrettyWriter, RunWithOneFailureAmongThree) {
    PlainConsole console;
    const TestEntry alpha = entry_named("alpha");
    const TestEntry beta = entry_named("beta");
    const TestEntry gamma = entry_named("gamma");
    // Multithreaded settings, so each test's line is written whole when its result arrives;
    // report_run finishes the run with 10 ms elapsed, which the summary shows as 0.01s.
    const auto succeeded = report_run(std::make_unique<PrettyWriter>(console.settings(true)),
                                      {result_of(alpha, TestOutcome::ok(), "alpha printed\n"),
                                       result_of(beta, TestOutcome::failed(), failure_report),
                                       result_of(gamma, TestOutcome::ok())});
    ASSERT_TRUE(succeeded.ok());
    // The outer ok means no write failed, while the value is false because one of the three tests
    // failed.
    EXPECT_FALSE(succeeded.value());
    // The failures heading appears twice: first above the output blocks, then above the indented
    // list of failed names. The counts 2 passed and 1 failed come from the three results.
    EXPECT_EQ(console.text(),
              "\nrunning 3 tests\n"
              "test alpha ... ok\n"
              "test beta ... FAILED\n"
              "test gamma ... ok\n"
              "\nfailures:\n"
              "\n"
              "---- beta stdout ----\n" +
                  failure_report +
                  "\n"
                  "\nfailures:\n"
                  "    beta\n"
                  "\ntest result: FAILED. 2 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; "
                  "finished in 0.01s\n\n");
}

TEST(PrettyWriter, FailureWithHarnessMessageAndNoOutputShowsTheNote) {
    PlainConsole console;
    const TestEntry quiet = entry_named("quiet");
    report_run(std::make_unique<PrettyWriter>(console.settings(true)),
               {result_of(quiet, TestOutcome::failed_with_message("test did not panic as expected at tests/a:3:4"))});
    EXPECT_EQ(console.text(),
              "\nrunning 1 test\n"
              "test quiet ... FAILED\n"
              "\nfailures:\n"
              "\n"
              "---- quiet stdout ----\n"
              "note: test did not panic as expected at tests/a:3:4\n"
              "\nfailures:\n"
              "    quiet\n"
              "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; "
              "finished in 0.01s\n\n");
}

TEST(PrettyWriter, ShowOutputListsSuccessesWithBlocksOnlyForThoseThatPrinted) {
    const TestEntry zeta = entry_named("zeta");
    const TestEntry alpha = entry_named("alpha");
    const TestEntry mid = entry_named("mid");
    RunOptions options;
    // With show_output, passing tests get a successes section laid out like the failures one.
    options.show_output = true;

    PlainConsole console;
    // Only zeta and mid printed, so only they get blocks; mid's output lacks a final newline and
    // the expected block adds one.
    report_run(std::make_unique<PrettyWriter>(console.settings(true)),
               {result_of(zeta, TestOutcome::ok(), "z\xFFz\n"), result_of(alpha, TestOutcome::ok()),
                result_of(mid, TestOutcome::ok(), "middle")},
               options);
    EXPECT_EQ(console.text(),
              "\nrunning 3 tests\n"
              "test zeta ... ok\n"
              "test alpha ... ok\n"
              "test mid ... ok\n"
              "\nsuccesses:\n"
              "\n"
              "---- zeta stdout ----\n"
              "z\xEF\xBF\xBDz\n"  // invalid UTF-8 replaced
              "\n"
              "---- mid stdout ----\n"
              "middle\n"
              "\nsuccesses:\n"
              "    alpha\n"  // names sorted, blocks in reporting order
              "    mid\n"
              "    zeta\n"
              "\ntest result: ok. 3 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
              "finished in 0.01s\n\n");

    // One passing test that printed nothing still yields both successes headings, with nothing
    // between them.
    PlainConsole silent;
    report_run(std::make_unique<PrettyWriter>(silent.settings(true)), {result_of(alpha, TestOutcome::ok())}, options);
    EXPECT_EQ(silent.text(),
              "\nrunning 1 test\n"
              "test alpha ... ok\n"
              "\nsuccesses:\n"
              "\nsuccesses:\n"
              "    alpha\n"
              "\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
              "finished in 0.01s\n\n");

    PlainConsole empty;
    // No results and 3 filtered out: report_run passes the 3 through on_filtered_out before the
    // run starts, and it surfaces in the summary.
    report_run(std::make_unique<PrettyWriter>(empty.settings(true)), {}, options, 3);
    EXPECT_EQ(empty.text(),
              "\nrunning 0 tests\n"
              "\nsuccesses:\n"
              "\nsuccesses:\n"
              "\ntest result: ok. 0 passed; 0 failed; 0 ignored; 0 measured; 3 filtered out; "
              "finished in 0.01s\n\n");
}

TEST(PrettyWriter, SingleThreadedRunWritesHeadsAtStartAndOtherOutcomeWords) {
    PlainConsole console;
    const TestEntry ignored = entry_named("skipped").ignored("needs network");
    const TestEntry plain_ignored = entry_named("plain_skip").ignored();
    const TestEntry slow = entry_named("slow");
    // Single-threaded settings and shuffle seed 77, which the start line reports. An ignore reason
    // follows "ignored, ", and a time-limit failure labels both failures headings with the same
    // suffix.
    report_run(std::make_unique<PrettyWriter>(console.settings(false)),
               {result_of(ignored, TestOutcome::ignored()), result_of(plain_ignored, TestOutcome::ignored()),
                result_of(slow, TestOutcome::time_limit_exceeded())},
               {}, 0, 77);
    EXPECT_EQ(console.text(),
              "\nrunning 3 tests (shuffle seed: 77)\n"
              "test skipped ... ignored, needs network\n"
              "test plain_skip ... ignored\n"
              "test slow ... FAILED (time limit exceeded)\n"
              "\nfailures (time limit exceeded):\n"
              "\nfailures (time limit exceeded):\n"
              "    slow\n"
              "\ntest result: FAILED. 0 passed; 1 failed; 2 ignored; 0 measured; 0 filtered out; "
              "finished in 0.01s\n\n");
}

TEST(PrettyWriter, LongRunningWarningNamesTheTestUnfilled) {
    PlainConsole console;
    WriterSettings settings = console.settings(true);
    // A width of 20 shows that the warning does not pad the name, unlike a benchmark's test head.
    settings.name_width = 20;
    PrettyWriter writer(settings);
    // No value means the operation succeeded.
    EXPECT_EQ(writer.on_timeout(bench("slow_bench", nullptr)), std::nullopt);
    EXPECT_EQ(console.text(), "test slow_bench has been running for over 60 seconds\n");
}

// An entry with the compile-only marks, which no registration sets but the
// writer still shows.
TestEntry marked(TestEntry entry, bool compile_fail, bool no_run) {
    // The entry is taken by value, so each case marks its own copy and the plain entry stays
    // unmarked.
    entry.compile_fail = compile_fail;
    entry.no_run = no_run;
    return entry;
}

TEST(PrettyWriter, TestHeadShowsModeTextAndFillsBenchmarkNames) {
    const TestEntry plain = entry_named("t");
    const TestEntry benchmark = bench("b", nullptr);
    // Each pair gives an entry and the exact head expected. A should-fail entry shows " - should
    // panic" even when compile_fail is set without no_run. compile_fail with no_run shows " -
    // compile fail", and no_run alone shows " - compile". An ignored entry shows no mode text.
    // Benchmark "b" is padded to width 5, while a longer benchmark name is not cut.
    const std::pair<TestEntry, std::string_view> cases[] = {
        {plain, "test t ... "},
        {plain.should_fail(), "test t - should panic ... "},
        {marked(plain.should_fail("boom"), true, false), "test t - should panic ... "},
        {marked(plain, true, true), "test t - compile fail ... "},
        {marked(plain, false, true), "test t - compile ... "},
        {plain.should_fail().ignored(), "test t ... "},
        {benchmark, "test b     ... "},
        {bench("longer_than_width", nullptr), "test longer_than_width ... "},
    };
    for (const auto& [entry, head] : cases) {
        // A fresh console and writer per case, so each text holds one head; the default settings
        // are single-threaded, which makes on_test_start write the head.
        PlainConsole console;
        WriterSettings settings = console.settings();
        settings.name_width = 5;
        PrettyWriter writer(settings);
        EXPECT_EQ(writer.on_test_start(entry), std::nullopt);
        EXPECT_EQ(console.text(), head);
    }
}

TEST(PrettyWriter, ColoursOutcomeWordsAndTimeSuffixByLimits) {
    TimeLimits limits;
    // Integration tests get thresholds of 500 ms and 1000 ms. At 499 ms the suffix stays
    // uncoloured, from exactly 500 ms it takes colour 3, and from 1000 ms colour 1. The entry of
    // default kind, which these limits leave unset, is uncoloured at 59.999 s but takes colour 1
    // at 120 s.
    limits.integration = DurationThresholds{milliseconds(500), milliseconds(1000)};
    const TestEntry fast = entry_named("fast").with_kind(TestKind::integration);
    const TestEntry unknown = entry_named("unknown");
    struct Case {
        TestResult result;
        std::string_view colored;
        std::string_view plain;
    };
    // Each case gives the line expected with colour markers and the same line without them.
    // Outcome words use colour 2 for ok, 1 for FAILED, 3 for ignored and 6 for bench. A result
    // without a duration gets no suffix, and benchmark figures are printed with thousands
    // separators and two decimals.
    const Case cases[] = {
        {result_of(fast, TestOutcome::ok(), "", milliseconds(499)), "<2>ok</> <0.499s>", "ok <0.499s>"},
        {result_of(fast, TestOutcome::ok(), "", milliseconds(500)), "<2>ok</><3> <0.500s></>", "ok <0.500s>"},
        {result_of(fast, TestOutcome::failed(), "", milliseconds(1000)), "<1>FAILED</><1> <1.000s></>",
         "FAILED <1.000s>"},
        {result_of(unknown, TestOutcome::ok(), "", milliseconds(59999)), "<2>ok</> <59.999s>", "ok <59.999s>"},
        {result_of(unknown, TestOutcome::ok(), "", std::chrono::seconds(120)), "<2>ok</><1> <120.000s></>",
         "ok <120.000s>"},
        {result_of(fast, TestOutcome::failed_with_message("why")), "<1>FAILED</>", "FAILED"},
        {result_of(fast.ignored("later"), TestOutcome::ignored()), "<3>ignored, later</>", "ignored, later"},
        {result_of(fast, TestOutcome::time_limit_exceeded()), "<1>FAILED (time limit exceeded)</>",
         "FAILED (time limit exceeded)"},
        {result_of(fast, TestOutcome::measured(BenchSummary{0, 1500, 1000, 1250, 0})),
         "<6>bench</>:       1,500.00 ns/iter (+/- 250.00)", "bench:       1,500.00 ns/iter (+/- 250.00)"},
    };
    for (const Case& c : cases) {
        RecordingTerminal terminal;
        PrettyWriter colored(WriterSettings{&terminal, true, 0, false, limits});
        // An empty tally is enough for on_result to write the result line.
        EXPECT_EQ(colored.on_result(c.result, RunTally{}), std::nullopt);
        EXPECT_EQ(terminal.text(), std::string(c.colored) + "\n");

        RecordingTerminal uncolored_terminal;
        PrettyWriter uncolored(WriterSettings{&uncolored_terminal, false, 0, false, limits});
        EXPECT_EQ(uncolored.on_result(c.result, RunTally{}), std::nullopt);
        EXPECT_EQ(uncolored_terminal.text(), std::string(c.plain) + "\n");
    }

    // Without time limits a duration is never shown.
    RecordingTerminal terminal;
    // With no time limits, even 2000 ms gets no suffix.
    PrettyWriter writer(WriterSettings{&terminal, true, 0, false, std::nullopt});
    EXPECT_EQ(writer.on_result(result_of(fast, TestOutcome::ok(), "", milliseconds(2000)), RunTally{}), std::nullopt);
    EXPECT_EQ(terminal.text(), "<2>ok</>\n");
}

// Plain pieces next to each other go out together; a coloured one stands apart.
TEST(PrettyWriter, SummaryWordIsColouredAndEveryPieceFlushed) {
    // The true argument marks every flush with "|". Each coloured piece is flushed on its own,
    // which the expected text shows for both the result word and the summary word.
    RecordingTerminal terminal(true);
    auto writer = std::make_unique<PrettyWriter>(WriterSettings{&terminal, true, 0, true, std::nullopt});
    report_run(std::move(writer), {result_of(entry_named("a"), TestOutcome::ok())});
    EXPECT_EQ(terminal.text(),
              "\nrunning 1 test\n|"
              "test a ... |<2>ok</>|\n|"
              "\ntest result: |<2>ok</>|. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out"
              "; finished in 0.01s\n\n|");
}

// Without colour every line is one write: the result line whole when several
// tests run at once, its rest after the head that a single-threaded run wrote
// when the test started (so the head shows while the test runs).
TEST(PrettyWriter, WritesEachLineOnceWithoutColour) {
    // Default time limits are enough for suffixes to appear: 1500 ms prints as "<1.500s>" and 5 ms
    // as "<0.005s>".
    const TimeLimits limits;
    const TestEntry entry = entry_named("a");
    for (const bool multithreaded : {true, false}) {
        RecordingOutputStream stream;
        PlainTerminal terminal(stream);
        auto writer = std::make_unique<PrettyWriter>(WriterSettings{&terminal, false, 0, multithreaded, limits});
        report_run(std::move(writer), {result_of(entry, TestOutcome::ok(), "", milliseconds(1500)),
                                       result_of(entry, TestOutcome::failed(), "out\n", milliseconds(5))});
        const std::vector<std::string> lines =
            multithreaded ? std::vector<std::string>{"test a ... ok <1.500s>\n", "test a ... FAILED <0.005s>\n"}
                          : std::vector<std::string>{"test a ... ", "ok <1.500s>\n", "test a ... ", "FAILED <0.005s>\n"};
        // Each entry is one call to the stream's write, so the split of lines into writes can be
        // compared exactly.
        std::vector<std::string> writes = stream.writes();
        ASSERT_EQ(writes.size(), lines.size() + 3) << multithreaded;  // with the start line, the section and the summary
        // The comparison skips the first write, the start line, and the last two, the failures
        // section and the summary.
        EXPECT_EQ(std::vector<std::string>(writes.begin() + 1, writes.end() - 2), lines) << multithreaded;
        EXPECT_EQ(writes.back(), "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out"
                                 "; finished in 0.01s\n\n");
    }
}

TEST(PrettyWriter, WriteErrorEndsTheOperation) {
    // A stream that fails from the first write, so on_result gets an error before anything is
    // stored.
    RecordingOutputStream stream(0, IoError::other("disk on fire"));
    PlainTerminal terminal(stream);
    PrettyWriter writer(WriterSettings{&terminal, false, 0, true, std::nullopt});
    const auto error = writer.on_result(result_of(entry_named("a"), TestOutcome::ok()), RunTally{});
    ASSERT_TRUE(error.has_value());
    // The error description reaches the caller unchanged.
    EXPECT_EQ(error->description, "disk on fire");
    EXPECT_EQ(stream.text(), "");
    // After the failed write, finishing the run also reports an error.
    EXPECT_FALSE(writer.on_run_finish(RunTally{}).ok());
}

}  // namespace
}  // namespace proctor
