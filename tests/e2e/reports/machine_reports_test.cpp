// The JSON event lines and the JUnit document of real runs, read by real
// parsers: python3's json module for every line, xmllint with the JUnit
// schema of the test tree for every document.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include <proctor/testing/external_validator.hpp>

#include "report_runs.hpp"

namespace reports {
namespace {

using proctor::testing::json_lines_rejected;
using proctor::testing::junit_schema_rejected;
using proctor::testing::tool_installed;

// Each of the fixture's two invalid bytes, 0xFF and 0xFE, shows up in the reports as one copy of
// this three-byte UTF-8 sequence, so the expected pieces below repeat it twice.
const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD

// Tests derived from this fixture, JsonFixtureRun included, skip rather than fail where python3 is
// absent, because json_lines_rejected depends on it.
class JsonReport : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tool_installed("python3")) GTEST_SKIP() << "python3 is not installed; it reads the JSON lines";
    }
};

// JunitFixtureRun inherits this skip, so no JUnit document is checked on a machine without
// xmllint.
class JunitReport : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tool_installed("xmllint")) GTEST_SKIP() << "xmllint is not installed; it validates the documents";
    }
};

TEST_F(JsonReport, RunOfThisProgramIsOneParsedEventPerLine) {
    const e2e::ProgramRun run =
        e2e::run_with_variables(REMINDER_INGEST_PATH, {"-Z", "unstable-options", "--format", "json"}, unstable);
    // ASSERT stops the test here, because the line count and line lookups below mean nothing for a
    // run that did not finish normally.
    ASSERT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(json_lines_rejected(run.out), std::nullopt) << run.out;

    const std::vector<std::string> lines = lines_of(run.out);
    // One suite start line, one started line and one ok line for each of the three tests, and one
    // suite result line: 1 + 3 + 3 + 1 = 8.
    ASSERT_EQ(lines.size(), 8u) << run.out;
    EXPECT_EQ(lines.front(), R"({ "type": "suite", "event": "started", "test_count": 3 })");
    // exec_time changes from run to run, so a regex matches it as an integer or a decimal and the
    // rest of the line must match exactly.
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(R"(\{ "type": "suite", "event": "ok", "passed": 3, "failed": 0, )"
                                                          R"("ignored": 0, "measured": 0, "filtered_out": 0, )"
                                                          R"("exec_time": \d+(\.\d+)? \})")))
        << lines.back();
    // Tests run side by side, so only each test's own order is fixed.
    for (const std::string& name : e2e::intake_test_names) {
        // std::find returns lines.end() when a line is missing. A missing start therefore fails
        // EXPECT_LT, since end is never less than a found finish.
        const auto started = std::find(lines.begin(), lines.end(),
                                       R"({ "type": "test", "event": "started", "name": ")" + name + R"(" })");
        const auto finished = std::find(lines.begin(), lines.end(),
                                        R"({ "type": "test", "name": ")" + name + R"(", "event": "ok" })");
        EXPECT_LT(started, finished) << name << "\n" << run.out;
        // Needed in addition to EXPECT_LT: when only the finish line is missing, finished is
        // lines.end() and started < finished still holds.
        EXPECT_NE(finished, lines.end()) << name << "\n" << run.out;
    }
}

TEST_F(JsonReport, SeedFollowsTheTestCount) {
    const e2e::ProgramRun run = e2e::run_with_variables(
        REMINDER_INGEST_PATH, {"-Z", "unstable-options", "--format", "json", "--shuffle-seed", "7"}, unstable);
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    EXPECT_EQ(json_lines_rejected(run.out), std::nullopt) << run.out;
    // The seed is passed through as given and follows test_count on the first line, so only that
    // line is compared.
    EXPECT_EQ(lines_of(run.out).front(), R"({ "type": "suite", "event": "started", "test_count": 3, "shuffle_seed": 7 })");
}

TEST_F(JsonReport, ListingOfThisProgramIsExact) {
    const e2e::ProgramRun run = e2e::run_with_variables(
        REMINDER_INGEST_PATH, {"-Z", "unstable-options", "--list", "--format", "json"}, unstable);
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(json_lines_rejected(run.out), std::nullopt) << run.out;
    // Entries appear by name, not by source line, so start_line 42 comes last. end_col minus
    // start_col is the name's length, e.g. 30 - 4 = 26 for message_file_body_accepted. The doubled
    // backslash in source_path is JSON's escape for a single one.
    EXPECT_EQ(run.out,
              R"({ "type": "suite", "event": "discovery" })"
              "\n"
              R"({ "type": "test", "event": "discovered", "name": "message_file_body_accepted", "ignore": false, )"
              R"("ignore_message": "", "source_path": "tests\\reminder_ingest", "start_line": 67, "start_col": 4, )"
              R"("end_line": 67, "end_col": 30 })"
              "\n"
              R"({ "type": "test", "event": "discovered", "name": "positional_mangled_body_rejected", "ignore": false, )"
              R"("ignore_message": "", "source_path": "tests\\reminder_ingest", "start_line": 98, "start_col": 4, )"
              R"("end_line": 98, "end_col": 36 })"
              "\n"
              R"({ "type": "test", "event": "discovered", "name": "stdin_body_accepted", "ignore": false, )"
              R"("ignore_message": "", "source_path": "tests\\reminder_ingest", "start_line": 42, "start_col": 4, )"
              R"("end_line": 42, "end_col": 23 })"
              "\n"
              R"({ "type": "suite", "event": "completed", "tests": 3, "benchmarks": 0, "total": 3, "ignored": 0 })"
              "\n");
}

// Failures, ignored tests, run times, captured output and a benchmark, with
// quotes, backslashes, tabs, an escape byte, invalid UTF-8 and markup in names,
// messages and outputs: every line must still be one JSON object.
struct ParsedRun {
    std::string label;
    std::vector<std::string> arguments;
    // The exit code the run must end with: 101 for the runs where a fixture test fails, 0 for
    // benchmarks, listing and an empty selection.
    int status;
};

// Order matters: junit_fixture_runs picks entries by index and leaves out index 4, the listing.
const ParsedRun fixture_runs[] = {
    {"run", {"--report-time", "--show-output"}, 101},
    {"run_on_one_thread", {"--report-time", "--test-threads", "1"}, 101},
    {"run_including_ignored", {"--include-ignored", "ignored_"}, 101},
    {"benchmarks", {"--bench"}, 0},
    {"listing", {"--list"}, 0},
    {"nothing_selected", {"no_such_test"}, 0},
};

class JsonFixtureRun : public JsonReport, public ::testing::WithParamInterface<ParsedRun> {};

TEST_P(JsonFixtureRun, EveryLineParses) {
    std::vector<std::string> arguments = {"-Z", "unstable-options", "--format", "json"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    // The fixed JSON arguments come first, and the parameter's arguments are appended after them.
    const e2e::ProgramRun run = e2e::run_with_variables(REPORT_FIXTURE_PATH, arguments, with(unstable, time_limits));
    EXPECT_EQ(run.status, intake::ExitStatus::exited(GetParam().status)) << run.combined();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(json_lines_rejected(run.out), std::nullopt) << run.out;
    // fails_with_odd_output writes a raw 0x1B to stdout. With --show-output that text reaches the
    // JSON, and there it must show up only escaped.
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "the escape byte must be written as \\u001b";
}

INSTANTIATE_TEST_SUITE_P(Runs, JsonFixtureRun, ::testing::ValuesIn(fixture_runs),
                         [](const auto& info) { return info.param.label; });

TEST_F(JsonReport, EscapesWhatTestsWroteAndSaid) {
    const e2e::ProgramRun run = e2e::run_with_variables(
        REPORT_FIXTURE_PATH, {"-Z", "unstable-options", "--format", "json", "--test-threads", "1", "--show-output"},
        unstable);
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << run.combined();
    // The expected pieces carry the "(ID)" and ":L:C:" placeholders, so they are matched against
    // the output with the run's details normalised rather than against run.out.
    const std::string out = e2e::without_run_details(run.out);
    // Each piece is matched as a substring, so a piece may start or end mid-line, and the order
    // between pieces is not checked.
    const std::vector<std::string> expected_pieces = {
        R"({ "type": "test", "name": "fails_with_odd_output", "event": "failed", "stdout": )"
        R"("quote \" backslash \\ tab \t escape \u001b invalid )" +
            replacement + replacement +
            R"( end\ncdata end ]]> processing <?x?> markup <a>&amp;\n\nthread 'fails_with_odd_output' (ID) )"
            R"(panicked at tests/e2e/reports/report_fixture.cpp:L:C:\nstopped with \"quotes\" and <markup>\n)",
        R"({ "type": "test", "name": "ignored_with_odd_message", "event": "ignored", "message": "not \"now\" <&>" })"
        "\n",
        R"({ "type": "test", "name": "ignored_without_message", "event": "ignored" })"
        "\n",
        R"({ "type": "test", "event": "started", "name": "names::with \"quotes\" & <angles>" })"
        "\n",
        R"({ "type": "test", "name": "names::with \"quotes\" & <angles>", "event": "ok", )"
        R"("stdout": "printed by a test with an odd name\n" })"
        "\n",
        // The message comes after the output, and the output leaves out the tally's note.
        R"(over two lines\n", "message": "panic did not contain expected string\n      panic message: )"
        R"(\"a \\\"haystack\\\"\\nover two lines\"\n expected substring: \"the \\\"needle\\\"\"" })"
        "\n",
        R"({ "type": "suite", "event": "failed", "passed": 5, "failed": 2, "ignored": 2, "measured": 0, )"
        R"("filtered_out": 0, "exec_time": )",
    };
    // Reporting the piece and the whole output on each miss shows which escape went wrong.
    for (const std::string& piece : expected_pieces) EXPECT_NE(out.find(piece), std::string::npos) << piece << "\n" << out;
}

TEST_F(JsonReport, BenchmarkLineCarriesItsFigures) {
    const e2e::ProgramRun run = e2e::run_with_variables(
        REPORT_FIXTURE_PATH, {"-Z", "unstable-options", "--format", "json", "--bench", "adds_bytes"}, unstable);
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    const std::vector<std::string> lines = lines_of(run.out);
    // The test counts only four lines and checks just the third one, the bench line, whose figures
    // vary from run to run.
    ASSERT_EQ(lines.size(), 4u) << run.out;
    // Median and deviation may be integers or decimals, while mib_per_second must be an integer.
    const std::string real = R"(\d+(\.\d+)?)";
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(\{ "type": "bench", "name": "adds_bytes", "median": )" + real +
                                                      R"(, "deviation": )" + real + R"(, "mib_per_second": \d+ \})")))
        << lines[2];
}

// A junit listing is the pretty listing.
TEST(JunitListing, IsThePrettyListing) {
    for (const char* program : {REMINDER_INGEST_PATH, REPORT_FIXTURE_PATH}) {
        // The pretty listing runs without the unstable variables; the junit listing needs them for
        // -Z.
        const e2e::ProgramRun pretty = e2e::run_with_variables(program, {"--list"});
        const e2e::ProgramRun junit =
            e2e::run_with_variables(program, {"-Z", "unstable-options", "--list", "--format", "junit"}, unstable);
        EXPECT_EQ(junit.status, intake::ExitStatus::exited(0)) << junit.combined();
        EXPECT_EQ(junit.err, "");
        EXPECT_EQ(junit.out, pretty.out) << program;
        // Guards against both listings being empty or equally wrong: equality alone would pass
        // then, so the summary's " tests, " must also be present.
        EXPECT_NE(junit.out.find(" tests, "), std::string::npos) << junit.out;
    }
}

TEST_F(JunitReport, RunOfThisProgramIsExactAndValid) {
    const e2e::ProgramRun run = e2e::run_with_variables(
        REMINDER_INGEST_PATH, {"-Z", "unstable-options", "--format", "junit", "--test-threads", "1"}, unstable);
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(junit_schema_rejected(run.out), std::nullopt) << run.out;
    // With no failures or output, each testcase closes itself with time="0", and system-out and
    // system-err stay empty elements.
    EXPECT_EQ(run.out,
              R"(<?xml version="1.0" encoding="UTF-8"?><testsuites>)"
              R"(<testsuite name="test" package="test" id="0" errors="0" failures="0" tests="3" skipped="0" >)"
              R"(<testcase classname="integration" name="message_file_body_accepted" time="0"/>)"
              R"(<testcase classname="integration" name="positional_mangled_body_rejected" time="0"/>)"
              R"(<testcase classname="integration" name="stdin_body_accepted" time="0"/>)"
              R"(<system-out/><system-err/></testsuite></testsuites>)"
              "\n");
}

class JunitFixtureRun : public JunitReport, public ::testing::WithParamInterface<ParsedRun> {};

TEST_P(JunitFixtureRun, DocumentValidates) {
    std::vector<std::string> arguments = {"-Z", "unstable-options", "--format", "junit"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    // Same arguments and environment as the JSON runs, so one parameter table serves both formats.
    const e2e::ProgramRun run = e2e::run_with_variables(REPORT_FIXTURE_PATH, arguments, with(unstable, time_limits));
    EXPECT_EQ(run.status, intake::ExitStatus::exited(GetParam().status)) << run.combined();
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(junit_schema_rejected(run.out), std::nullopt) << run.out;
}

// A listing in this format is the pretty listing, above.
const ParsedRun junit_fixture_runs[] = {
    fixture_runs[0], fixture_runs[1], fixture_runs[2], fixture_runs[3], fixture_runs[5],
};

// Labels are copied from fixture_runs, so a JUnit case has the same name as its JSON counterpart.
INSTANTIATE_TEST_SUITE_P(Runs, JunitFixtureRun, ::testing::ValuesIn(junit_fixture_runs),
                         [](const auto& info) { return info.param.label; });

TEST_F(JunitReport, KeepsWhatTestsWroteAndSaidInsideTheDocument) {
    const e2e::ProgramRun run = e2e::run_with_variables(
        REPORT_FIXTURE_PATH, {"-Z", "unstable-options", "--format", "junit", "--test-threads", "1", "--show-output"},
        unstable);
    // The exit code is 101 because fails_with_odd_output and wrong_failure_message both fail.
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << run.combined();
    const std::string out = e2e::without_run_details(run.out);
    // tests="9" is 5 passed + 2 failed + 2 skipped, the same totals as the JSON suite line. Inside
    // the CDATA, "]]>" is split across two sections, "<?" is cut off before its "?", and each
    // newline is written as &#xA; between sections.
    const std::vector<std::string> expected_pieces = {
        R"(<testsuite name="test" package="test" id="0" errors="0" failures="2" tests="9" skipped="2" >)",
        // Control bytes that XML cannot carry become U+FFFD, like invalid UTF-8.
        R"(<testcase classname="suite" name="fails_with_odd_output" time="0"><failure type="assert"/><system-out>)"
        "<![CDATA[quote \" backslash \\ tab \t escape " +
            replacement + " invalid " + replacement + replacement +
            R"( end]]>&#xA;<![CDATA[cdata end ]]]]><![CDATA[> processing <]]><![CDATA[?x?> markup <a>&amp;]]>&#xA;)"
            R"(&#xA;<![CDATA[thread 'fails_with_odd_output' (ID) panicked at )",
        R"(<testcase classname="integration" name="names::with &quot;quotes&quot; &amp; &lt;angles>" time="0">)"
        R"(<system-out><![CDATA[printed by a test with an odd name]]>&#xA;<![CDATA[]]></system-out></testcase>)",
        R"(<testcase classname="suite" name="wrong_failure_message" time="0"><failure message="panic did not contain )"
        R"(expected string&#xA;      panic message: &quot;a \&quot;haystack\&quot;\nover two lines&quot;&#xA; )"
        R"(expected substring: &quot;the \&quot;needle\&quot;&quot;" type="assert"/>)",
        R"(<testcase classname="colours" name="past_critical" time="0"/>)",
    };
    for (const std::string& piece : expected_pieces) EXPECT_NE(out.find(piece), std::string::npos) << piece << "\n" << out;
    // The ignored tests show up only in skipped="2"; neither name may appear anywhere in the
    // document.
    EXPECT_EQ(out.find("ignored_with"), std::string::npos) << "ignored tests are counted, not written";
}

}  // namespace
}  // namespace reports
