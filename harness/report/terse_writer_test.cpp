/*
 * Checks the terse report's text by running whole reports through report_run and comparing the
 * output in full. The output goes to a PlainConsole, or to a RecordingTerminal where colour shows
 * as tags around the coloured text. The cases cover wrapping and progress counts, failure lines,
 * the failures and successes sections, the note for a lone ignored test, colours and benchmark
 * lines. The passing and summary helpers build the repeated inputs and the expected summary line.
 */
#include "report/terse_writer.hpp"

#include <gtest/gtest.h>

#include "testing/recording_terminal.hpp"
#include "testing/report_builders.hpp"

namespace proctor {
namespace {

using namespace testing;

// Makes count copies of one passing result of entry.
std::vector<TestResult> passing(std::size_t count, const TestEntry& entry) {
    return std::vector<TestResult>(count, result_of(entry, TestOutcome::ok()));
}

// Builds the summary line that ends these runs, with nothing measured or filtered out.
std::string summary(std::string_view word, int passed, int failed, int ignored) {
    return "\ntest result: " + std::string(word) + ". " + std::to_string(passed) + " passed; " +
           std::to_string(failed) + " failed; " + std::to_string(ignored) +
           " ignored; 0 measured; 0 filtered out; finished in 0.01s\n\n";
}

// 200 results fill two lines of 87, numbered 87/200 and 174/200. The last 26 dots get no progress
// text, and the summary follows them.
TEST(TerseWriter, WrapsAfter87CharactersWithProgress) {
    PlainConsole console;
    const TestEntry entry = entry_named("t");
    report_run(std::make_unique<TerseWriter>(console.settings(true)), passing(200, entry));
    EXPECT_EQ(console.text(), "\nrunning 200 tests\n" + std::string(87, '.') + " 87/200\n" + std::string(87, '.') +
                                  " 174/200\n" + std::string(26, '.') + summary("ok", 200, 0, 0));
}

// In the first case the failure comes at column 0, so no progress comes before it, and the later
// dot is left without progress. In the second, the failure line closes five dots with " 5/7".
TEST(TerseWriter, FailureLinesEndTheProgressLine) {
    const TestEntry dot = entry_named("dot");
    const TestEntry broken = entry_named("broken");
    const TestResult failure = result_of(broken, TestOutcome::failed(), "boom\n");
    const std::string failures_section =
        "\nfailures:\n\n---- broken stdout ----\nboom\n\n\nfailures:\n    broken\n";

    PlainConsole first;
    std::vector<TestResult> results{failure, result_of(dot, TestOutcome::ok())};
    report_run(std::make_unique<TerseWriter>(first.settings(true)), results);
    EXPECT_EQ(first.text(), "\nrunning 2 tests\nbroken --- FAILED\n." + failures_section + summary("FAILED", 1, 1, 0));

    PlainConsole after_dots;
    results = passing(5, dot);
    results.push_back(failure);
    results.push_back(result_of(dot, TestOutcome::ok()));
    report_run(std::make_unique<TerseWriter>(after_dots.settings(true)), results);
    EXPECT_EQ(after_dots.text(), "\nrunning 7 tests\n..... 5/7\nbroken --- FAILED\n." + failures_section +
                                     summary("FAILED", 6, 1, 0));
}

// The failure at the start counts, so the dot line that fills 87 columns reads 88/88.
TEST(TerseWriter, FailureLinesCountTowardsProgress) {
    PlainConsole console;
    const TestEntry broken = entry_named("broken");
    std::vector<TestResult> results{result_of(broken, TestOutcome::failed())};
    const auto dots = passing(87, entry_named("dot"));
    results.insert(results.end(), dots.begin(), dots.end());
    report_run(std::make_unique<TerseWriter>(console.settings(true)), results);
    EXPECT_EQ(console.text(), "\nrunning 88 tests\nbroken --- FAILED\n" + std::string(87, '.') + " 88/88\n" +
                                  "\nfailures:\n\nfailures:\n    broken\n" + summary("FAILED", 87, 1, 0));
}

// The time-limit failure closes the one-dot line and counts as failed. Yet both failures headings
// stay empty, because the tally lists it under time_failures.
TEST(TerseWriter, TimeLimitExceededIsCountedButNotListed) {
    PlainConsole console;
    TimeLimits limits;
    const TestEntry slow = entry_named("slow");
    report_run(std::make_unique<TerseWriter>(console.settings(true, limits)),
               {result_of(entry_named("fast"), TestOutcome::ok(), "", std::chrono::seconds(1)),
                result_of(slow, TestOutcome::time_limit_exceeded(), "", std::chrono::seconds(200))});
    // No durations in the terse report, even with time limits.
    EXPECT_EQ(console.text(),
              "\nrunning 2 tests\n. 1/2\nslow --- FAILED\n\nfailures:\n\nfailures:\n" + summary("FAILED", 1, 1, 0));
}

// A run of one ignored test with a message gets a note after the summary.
TEST(TerseWriter, SingleIgnoredTestShowsItsMessage) {
    const TestEntry with_message = entry_named("later").ignored("needs network");
    PlainConsole console;
    report_run(std::make_unique<TerseWriter>(console.settings(true)), {result_of(with_message, TestOutcome::ignored())});
    EXPECT_EQ(console.text(), "\nrunning 1 test\ni" + summary("ok", 0, 0, 1) +
                                  "test: later, ignore_message: needs network\n\n");

    // No note without a message, nor when more than one test ran.
    PlainConsole no_message;
    report_run(std::make_unique<TerseWriter>(no_message.settings(true)),
               {result_of(entry_named("later").ignored(), TestOutcome::ignored())});
    EXPECT_EQ(no_message.text(), "\nrunning 1 test\ni" + summary("ok", 0, 0, 1));

    PlainConsole two;
    report_run(std::make_unique<TerseWriter>(two.settings(true)),
               {result_of(with_message, TestOutcome::ignored()), result_of(entry_named("a"), TestOutcome::ok())});
    EXPECT_EQ(two.text(), "\nrunning 2 tests\ni." + summary("ok", 1, 0, 1));
}

// With show_output the passing test's output is listed under successes, before the summary.
TEST(TerseWriter, ShowOutputListsSuccesses) {
    RunOptions options;
    options.show_output = true;
    PlainConsole console;
    report_run(std::make_unique<TerseWriter>(console.settings(true)),
               {result_of(entry_named("a"), TestOutcome::ok(), "hi")}, options);
    EXPECT_EQ(console.text(), "\nrunning 1 test\n.\nsuccesses:\n\n---- a stdout ----\nhi\n\nsuccesses:\n    a\n" +
                                  summary("ok", 1, 0, 0));
}

// The dot, the i and both FAILED words are each wrapped in their colour tags; plain text such as
// the progress is not.
TEST(TerseWriter, ColoursCharactersAndFailureWord) {
    RecordingTerminal terminal;
    report_run(std::make_unique<TerseWriter>(WriterSettings{&terminal, true, 0, true, std::nullopt}),
               {result_of(entry_named("a"), TestOutcome::ok()),
                result_of(entry_named("b").ignored(), TestOutcome::ignored()),
                result_of(entry_named("c"), TestOutcome::failed())});
    EXPECT_EQ(terminal.text(),
              "\nrunning 3 tests\n<2>.</><3>i</> 2/3\nc --- <1>FAILED</>\n"
              "\nfailures:\n\nfailures:\n    c\n"
              "\ntest result: <1>FAILED</>. 1 passed; 1 failed; 1 ignored; 0 measured; 0 filtered out; "
              "finished in 0.01s\n\n");
}

// Both modes give the same text. In single-threaded mode the head is printed at on_test_start, in
// multithreaded mode together with the result line; the plain test prints nothing at start.
TEST(TerseWriter, BenchmarksGetAHeadAndALine) {
    const TestEntry benchmark = bench("b", nullptr);
    const TestResult measured = result_of(benchmark, TestOutcome::measured(BenchSummary{0, 2, 1, 1, 5}));
    const std::string line = "<6>bench</>:           2.00 ns/iter (+/- 0.00) = 5 MB/s\n";
    for (const bool multithreaded : {false, true}) {
        RecordingTerminal terminal;
        TerseWriter writer(WriterSettings{&terminal, true, 3, multithreaded, std::nullopt});
        EXPECT_EQ(writer.on_test_start(benchmark), std::nullopt);
        EXPECT_EQ(writer.on_test_start(entry_named("plain")), std::nullopt);  // plain tests have no head
        // The result is handed an empty tally, which this writer does not read for results.
        EXPECT_EQ(writer.on_result(measured, RunTally{}), std::nullopt);
        EXPECT_EQ(terminal.text(), "test b   ... " + line) << multithreaded;
    }
}

}  // namespace
}  // namespace proctor
