/*
 * Tests JsonWriter by comparing whole expected lines against RecordingOutputStream, whose text()
 * joins every write and whose writes() keeps each one separate. Cases cover listings, run start
 * with and without a seed, test start and timeout, every result outcome, escaping, invalid UTF-8,
 * the suite's closing event and write errors. One test also feeds the full run to an external
 * JSON-lines check when python3 is installed.
 */
#include "report/json_writer.hpp"

#include <gtest/gtest.h>

#include <proctor/testing/external_validator.hpp>

#include "testing/recording_output_stream.hpp"

namespace proctor {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using testing::RecordingOutputStream;

// The function is null because the writer only reads the entry's fields and never runs the test.
constexpr TestEntry plain = test("t", VoidTestFunction{nullptr});

TestResult result_of(const TestEntry& entry, TestOutcome outcome, std::optional<nanoseconds> duration = std::nullopt,
                     std::string output = "") {
    return TestResult{entry, std::move(outcome), duration, std::move(output), {}, {}};
}

TEST(JsonWriter, ListsThisProgramsTests) {
    constexpr std::string_view source = "tests\\reminder_ingest";
    // The writer reports entries in call order, so the expected lines follow this order, not
    // sorted order.
    const TestEntry entries[] = {
        test("message_file_body_accepted", VoidTestFunction{nullptr}).at(source, 67, 4),
        test("positional_mangled_body_rejected", VoidTestFunction{nullptr}).at(source, 98, 4),
        test("stdin_body_accepted", VoidTestFunction{nullptr}).at(source, 42, 4),
    };
    RecordingOutputStream out;
    JsonWriter writer(out);
    ASSERT_EQ(writer.on_discovery_start(), std::nullopt);
    for (const TestEntry& entry : entries) ASSERT_EQ(writer.on_test_discovered(entry, "test"), std::nullopt);
    // The three values show up as "tests", "benchmarks" and "ignored", in that order.
    ASSERT_EQ(writer.on_discovery_finish(DiscoveryTally{3, 0, 0}), std::nullopt);

    // Each expected end_col is start_col plus the name's length, for example 4 + 26 = 30 for the
    // first name. The source path holds a single backslash, which the line shows escaped as two.
    EXPECT_EQ(out.text(),
              R"({ "type": "suite", "event": "discovery" }
{ "type": "test", "event": "discovered", "name": "message_file_body_accepted", "ignore": false, "ignore_message": "", "source_path": "tests\\reminder_ingest", "start_line": 67, "start_col": 4, "end_line": 67, "end_col": 30 }
{ "type": "test", "event": "discovered", "name": "positional_mangled_body_rejected", "ignore": false, "ignore_message": "", "source_path": "tests\\reminder_ingest", "start_line": 98, "start_col": 4, "end_line": 98, "end_col": 36 }
{ "type": "test", "event": "discovered", "name": "stdin_body_accepted", "ignore": false, "ignore_message": "", "source_path": "tests\\reminder_ingest", "start_line": 42, "start_col": 4, "end_line": 42, "end_col": 23 }
{ "type": "suite", "event": "completed", "tests": 3, "benchmarks": 0, "total": 3, "ignored": 0 }
)");
}

TEST(JsonWriter, ListsBenchmarksAndIgnoredEntriesWithTheirMessage) {
    // The quotes in the message must come out escaped, and end_col is 2 + 1 = 3 for the one-letter
    // name.
    const TestEntry entry = bench("b", nullptr).ignored("needs \"network\"").at("src/b", 1, 2);
    RecordingOutputStream out;
    JsonWriter writer(out);
    ASSERT_EQ(writer.on_test_discovered(entry, "benchmark"), std::nullopt);
    // The expected total is 2 tests + 1 benchmark = 3; the ignored count comes from the tally, not
    // from the entry.
    ASSERT_EQ(writer.on_discovery_finish(DiscoveryTally{2, 1, 1}), std::nullopt);
    EXPECT_EQ(out.text(),
              R"({ "type": "benchmark", "event": "discovered", "name": "b", "ignore": true, "ignore_message": "needs \"network\"", "source_path": "src/b", "start_line": 1, "start_col": 2, "end_line": 1, "end_col": 3 }
{ "type": "suite", "event": "completed", "tests": 2, "benchmarks": 1, "total": 3, "ignored": 1 }
)");
}

// The largest uint64_t must print all twenty digits, and a seed of 0 must still add the member.
TEST(JsonWriter, RunStartCarriesTheSeedOnlyWhenShuffled) {
    const struct {
        std::uint64_t count;
        std::optional<std::uint64_t> seed;
        std::string_view line;
    } cases[] = {
        {3, std::nullopt, R"({ "type": "suite", "event": "started", "test_count": 3 })"},
        {3, 18446744073709551615u, R"({ "type": "suite", "event": "started", "test_count": 3, "shuffle_seed": 18446744073709551615 })"},
        {0, 0, R"({ "type": "suite", "event": "started", "test_count": 0, "shuffle_seed": 0 })"},
    };
    for (const auto& c : cases) {
        RecordingOutputStream out;
        ASSERT_EQ(JsonWriter(out).on_run_start(c.count, c.seed), std::nullopt);
        EXPECT_EQ(out.text(), std::string(c.line) + "\n");
    }
}

TEST(JsonWriter, TestStartAndTimeoutPutTheEventBeforeTheName) {
    RecordingOutputStream out;
    JsonWriter writer(out);
    ASSERT_EQ(writer.on_test_start(plain), std::nullopt);
    ASSERT_EQ(writer.on_timeout(plain), std::nullopt);
    EXPECT_EQ(out.text(), R"({ "type": "test", "event": "started", "name": "t" }
{ "type": "test", "event": "timeout", "name": "t" }
)");
}

// In the measured cases the expected deviation of 300 matches 400 − 100 from the summary values. A
// last value of 0 leaves out "mib_per_second".
TEST(JsonWriter, ResultEventsByOutcome) {
    const TestEntry with_reason = test("t", VoidTestFunction{nullptr}).ignored("slow \"net\"");
    // Only with_reason yields a "message"; an ignored entry with no reason yields none.
    const TestEntry without_reason = test("t", VoidTestFunction{nullptr}).ignored();
    const struct {
        const char* what;
        TestResult result;
        bool show_output;
        std::string_view line;
    } cases[] = {
        {"ok, output hidden", result_of(plain, TestOutcome::ok(), std::nullopt, "hi\n"), false,
         R"({ "type": "test", "name": "t", "event": "ok" })"},
        {"ok, output shown", result_of(plain, TestOutcome::ok(), std::nullopt, "hi\n"), true,
         R"({ "type": "test", "name": "t", "event": "ok", "stdout": "hi\n" })"},
        {"ok, nothing captured", result_of(plain, TestOutcome::ok()), true,
         R"({ "type": "test", "name": "t", "event": "ok" })"},
        {"ok, 1.5 s", result_of(plain, TestOutcome::ok(), milliseconds(1500)), false,
         R"({ "type": "test", "name": "t", "event": "ok", "exec_time": 1.5 })"},
        {"ok, 1.5 ms", result_of(plain, TestOutcome::ok(), nanoseconds(1'500'000)), false,
         R"({ "type": "test", "name": "t", "event": "ok", "exec_time": 0.0015 })"},
        {"failed with output", result_of(plain, TestOutcome::failed(), std::nullopt, "boom\n"), false,
         R"({ "type": "test", "name": "t", "event": "failed", "stdout": "boom\n" })"},
        {"failed, nothing captured", result_of(plain, TestOutcome::failed()), false,
         R"({ "type": "test", "name": "t", "event": "failed" })"},
        {"failed with a multi-line message",
         result_of(plain, TestOutcome::failed_with_message("first\nsecond"), milliseconds(2000), "out"), false,
         R"({ "type": "test", "name": "t", "event": "failed", "exec_time": 2, "stdout": "out", "message": "first\nsecond" })"},
        {"time limit exceeded", result_of(plain, TestOutcome::time_limit_exceeded(), milliseconds(2000), "x"), false,
         R"({ "type": "test", "name": "t", "event": "failed", "exec_time": 2, "stdout": "x", "reason": "time limit exceeded" })"},
        {"ignored with a message", result_of(with_reason, TestOutcome::ignored()), false,
         R"({ "type": "test", "name": "t", "event": "ignored", "message": "slow \"net\"" })"},
        {"ignored without a message", result_of(without_reason, TestOutcome::ignored()), false,
         R"({ "type": "test", "name": "t", "event": "ignored" })"},
        {"measured with throughput", result_of(plain, TestOutcome::measured({900, 250.5, 100, 400, 12})), true,
         R"({ "type": "bench", "name": "t", "median": 250.5, "deviation": 300, "mib_per_second": 12 })"},
        {"measured without throughput", result_of(plain, TestOutcome::measured({1, 0.25, 0.25, 0.25, 0})), true,
         R"({ "type": "bench", "name": "t", "median": 0.25, "deviation": 0 })"},
    };
    // Each case gets a fresh stream and writer, so each expected text is exactly one line.
    for (const auto& c : cases) {
        RecordingOutputStream out;
        RunTally tally;
        // show_output is the only tally field on_result reads.
        tally.show_output = c.show_output;
        ASSERT_EQ(JsonWriter(out).on_result(c.result, tally), std::nullopt) << c.what;
        EXPECT_EQ(out.text(), std::string(c.line) + "\n") << c.what;
    }
}

TEST(JsonWriter, EscapesControlBytesAndKeepsOtherBytes) {
    // The NUL is appended on its own because a std::string built from a literal with a NUL in it
    // would stop at that byte.
    const std::string nasty = std::string("q\" b\\ t\t n\n r\r f\f b\b esc\x1b del\x7f nul") + '\0' +
                              " \x01\x0b\x0e\x1f / caf\xC3\xA9 \xF0\x9F\x98\x80";
    const TestEntry entry = test(nasty, VoidTestFunction{nullptr});
    RecordingOutputStream out;
    ASSERT_EQ(JsonWriter(out).on_result(result_of(entry, TestOutcome::failed_with_message(nasty), std::nullopt, nasty),
                                        RunTally{}),
              std::nullopt);
    const std::string escaped =
        R"(q\" b\\ t\t n\n r\r f\f b\b esc\u001b del\u007f nul\u0000 \u0001\u000b\u000e\u001f / caf)"
        "\xC3\xA9 \xF0\x9F\x98\x80";
    // The output appears even though show_output is off, because the test failed. The same
    // escaping applies to the name, stdout and message.
    EXPECT_EQ(out.text(), R"({ "type": "test", "name": ")" + escaped + R"(", "event": "failed", "stdout": ")" +
                              escaped + R"(", "message": ")" + escaped + "\" }\n");
}

// Invalid sequences become U+FFFD written as its bytes, in every string, so the
// line stays valid JSON whatever a test printed or was named.
TEST(JsonWriter, ReplacesInvalidUtf8WithTheReplacementCharacter) {
    // Names are made valid too, not only output.
    const TestEntry entry = test("bad\xFF", VoidTestFunction{nullptr});
    RecordingOutputStream out;
    ASSERT_EQ(JsonWriter(out).on_result(result_of(entry, TestOutcome::failed(), std::nullopt, "a\xC3(\xE2\x82"),
                                        RunTally{}),
              std::nullopt);
    // "\xC3" followed by "(" yields one replacement and keeps the "("; the truncated "\xE2\x82"
    // yields one replacement for both bytes.
    EXPECT_EQ(out.text(),
              "{ \"type\": \"test\", \"name\": \"bad\xEF\xBF\xBD\", \"event\": \"failed\", "
              "\"stdout\": \"a\xEF\xBF\xBD(\xEF\xBF\xBD\" }\n");
}

RunTally finished_tally(std::uint64_t passed, std::uint64_t failed, std::uint64_t ignored, std::uint64_t measured,
                        std::uint64_t filtered_out, std::optional<nanoseconds> elapsed) {
    RunTally tally;
    // total leaves filtered_out aside: 2 + 1 + 3 + 1 = 7 in the second case below.
    tally.total = passed + failed + ignored + measured;
    tally.passed = passed;
    tally.failed = failed;
    tally.ignored = ignored;
    tally.measured = measured;
    tally.filtered_out = filtered_out;
    tally.elapsed = elapsed;
    return tally;
}

TEST(JsonWriter, RunFinishReportsTheCountsAndAnswersWhetherNothingFailed) {
    const struct {
        RunTally tally;
        bool succeeded;
        std::string_view line;
    } cases[] = {
        {finished_tally(0, 0, 0, 0, 3, milliseconds(2000)), true,
         R"({ "type": "suite", "event": "ok", "passed": 0, "failed": 0, "ignored": 0, "measured": 0, "filtered_out": 3, "exec_time": 2 })"},
        {finished_tally(2, 1, 3, 1, 5, milliseconds(1500)), false,
         R"({ "type": "suite", "event": "failed", "passed": 2, "failed": 1, "ignored": 3, "measured": 1, "filtered_out": 5, "exec_time": 1.5 })"},
        {finished_tally(1, 0, 0, 0, 0, std::nullopt), true,
         R"({ "type": "suite", "event": "ok", "passed": 1, "failed": 0, "ignored": 0, "measured": 0, "filtered_out": 0 })"},
    };
    for (const auto& c : cases) {
        RecordingOutputStream out;
        // The success flag can be read only because the write succeeded; ok() is asserted before
        // value().
        const IoResult<bool> answer = JsonWriter(out).on_run_finish(c.tally);
        ASSERT_TRUE(answer.ok());
        EXPECT_EQ(answer.value(), c.succeeded);
        EXPECT_EQ(out.text(), std::string(c.line) + "\n");
    }
}

// A whole run, as a JSON reader sees it: one write per line, every line an object.
TEST(JsonWriter, EveryLineIsOneWriteAndParses) {
    // Mixes a quote, a backslash, control bytes, DEL, a stray byte, a lone lead byte, a NUL and a
    // four-byte character.
    const std::string nasty = std::string("\"\\\t\x1b\x7f\xFF\xC3 </script> \xF0\x9F\x98\x80") + '\0';
    // The same bytes serve as name, ignore message and source path, so every string member goes
    // through the escaping.
    const TestEntry odd = test(nasty, VoidTestFunction{nullptr}).ignored(nasty).at(nasty, 1, 1);
    RecordingOutputStream out;
    JsonWriter writer(out);
    RunTally tally;
    tally.show_output = true;
    ASSERT_EQ(writer.on_discovery_start(), std::nullopt);
    ASSERT_EQ(writer.on_test_discovered(odd, "test"), std::nullopt);
    ASSERT_EQ(writer.on_discovery_finish(DiscoveryTally{1, 0, 1}), std::nullopt);
    ASSERT_EQ(writer.on_run_start(4, 42), std::nullopt);
    ASSERT_EQ(writer.on_test_start(odd), std::nullopt);
    ASSERT_EQ(writer.on_timeout(odd), std::nullopt);
    for (TestOutcome outcome : {TestOutcome::ok(), TestOutcome::failed_with_message(nasty), TestOutcome::ignored(),
                                TestOutcome::time_limit_exceeded(), TestOutcome::measured({1e-9, 1e300, 0, 1e-300, 5})}) {
        ASSERT_EQ(writer.on_result(result_of(odd, outcome, nanoseconds(1), nasty), tally), std::nullopt);
    }
    // elapsed is set only before the finish, so the last line carries "exec_time".
    tally.elapsed = nanoseconds(123);
    ASSERT_TRUE(writer.on_run_finish(tally).ok());

    for (const std::string& piece : out.writes()) {
        // The first line feed must be the last byte of each write. This holds because escaped
        // content never contains a raw line feed, and each line goes out in one write.
        EXPECT_EQ(piece.find('\n'), piece.size() - 1) << piece;
    }
    // The one-write checks above have already run when the parse check is skipped for lack of
    // python3.
    if (!testing::tool_installed("python3")) GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(testing::json_lines_rejected(out.text()), std::nullopt);
}

TEST(JsonWriter, PassesAWriteErrorUp) {
    // As the expectations below show, this stream fails every write.
    RecordingOutputStream out(0);
    JsonWriter writer(out);
    EXPECT_NE(writer.on_run_start(1, std::nullopt), std::nullopt);
    EXPECT_NE(writer.on_result(result_of(plain, TestOutcome::ok()), RunTally{}), std::nullopt);
    const IoResult<bool> answer = writer.on_run_finish(RunTally{});
    ASSERT_FALSE(answer.ok());
    // The error code from the stream's failed write must reach the caller of on_run_finish
    // unchanged.
    EXPECT_EQ(answer.error().os_code, 28);
}

}  // namespace
}  // namespace proctor
