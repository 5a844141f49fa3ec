/*
 * Checks the JUnit writer against the exact XML it produces. Fixtures build integration entries,
 * results and tallies; `document_of` then drives a writer through one whole run and returns what
 * it wrote. The tests cover the testcase forms for each outcome, escaping, skipped counts, the
 * classname and name split for each test kind, when the writer writes, write failures, and schema
 * validity. The writer needs its calls in run order: `on_run_start` writes the declaration,
 * results are kept, and `on_run_finish` writes the rest of the document.
 */
#include "report/junit_writer.hpp"

#include <gtest/gtest.h>

#include <proctor/testing/external_validator.hpp>

#include "testing/recording_output_stream.hpp"

namespace proctor {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using testing::RecordingOutputStream;

// The XML declaration, which on_run_start writes on its own before any result arrives.
constexpr std::string_view declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
// The fixed tail after the last testcase; its line feed is the only one in the document after the
// declaration.
constexpr std::string_view closing = "<system-out/><system-err/></testsuite></testsuites>\n";

// A test entry of kind integration with no function, enough for the writer, which only reads its
// name and kind; its testcases get classname "integration".
TestEntry integration(std::string_view name) {
    return test(name, VoidTestFunction{nullptr}).with_kind(TestKind::integration);
}

TestResult result_of(const TestEntry& entry, TestOutcome outcome, std::optional<nanoseconds> duration = std::nullopt,
                     std::string output = "") {
    // The two trailing members are left empty; the writer output checked here does not depend on
    // them.
    return TestResult{entry, std::move(outcome), duration, std::move(output), {}, {}};
}

RunTally tally_of(std::uint64_t total, std::uint64_t failed) {
    // Only total and failed are set; every other member keeps its default, so no output or failure
    // lists are given to the writer.
    RunTally tally;
    tally.total = total;
    tally.failed = failed;
    return tally;
}

std::string suite_element(std::uint64_t failed, std::uint64_t total, std::uint64_t skipped) {
    // The opening of the suite as the writer spells it: errors is always 0, and the attributes
    // come as failures, tests, skipped. The space before ">" is what testcases_of searches for.
    // For example, (1, 3, 2) gives failures="1" tests="3" skipped="2".
    return R"(<testsuites><testsuite name="test" package="test" id="0" errors="0" failures=")" +
           std::to_string(failed) + R"(" tests=")" + std::to_string(total) + R"(" skipped=")" +
           std::to_string(skipped) + R"(" >)";
}

// Runs the writer over `results` with a tally counted the way the run's reporter counts.
std::string document_of(const std::vector<TestResult>& results, bool show_output = false) {
    RecordingOutputStream out;
    JunitWriter writer(out);
    RunTally tally;
    tally.show_output = show_output;
    // Total is set before any result, as the run's reporter knows it up front; failed and skipped
    // grow through add_to_tally.
    tally.total = results.size();
    EXPECT_EQ(writer.on_run_start(results.size(), std::nullopt), std::nullopt);
    for (const TestResult& result : results) {
        EXPECT_EQ(writer.on_test_start(result.entry), std::nullopt);
        // The writer sees the tally before this result is added to it, in the same order the
        // reporter uses.
        EXPECT_EQ(writer.on_result(result, tally), std::nullopt);
        // add_to_tally takes the result by value, so a copy is made here and `results` stays
        // unchanged.
        add_to_tally(tally, TestResult(result));
    }
    tally.elapsed = milliseconds(10);
    const IoResult<bool> answer = writer.on_run_finish(tally);
    EXPECT_TRUE(answer.ok());
    // The finish answer is true exactly when no result failed.
    EXPECT_EQ(answer.ok() && answer.value(), tally.failed == 0);
    return out.text();
}

// The testcases of a one-line document, without the fixed text around them.
std::string testcases_of(const std::string& document) {
    // The first " >" ends the testsuite opening tag. The declaration holds no " >", so adding 2
    // lands on the first testcase.
    const auto start = document.find(" >") + 2;
    // The last closing is searched so that a test name containing the closing text cannot cut the
    // testcases short.
    const auto end = document.rfind(closing);
    EXPECT_NE(end, std::string::npos);
    return document.substr(start, end - start);
}

TEST(JunitWriter, ThreePassingIntakeTests) {
    const std::string document = document_of({
        result_of(integration("stdin_body_accepted"), TestOutcome::ok(), std::nullopt, "hidden\n"),
        result_of(integration("message_file_body_accepted"), TestOutcome::ok()),
        result_of(integration("positional_mangled_body_rejected"), TestOutcome::ok()),
    });
    // With show_output off, the "hidden\n" output of a pass is left out. A result without a
    // duration is written as time="0".
    EXPECT_EQ(document,
              std::string(declaration) + suite_element(0, 3, 0) +
                  R"(<testcase classname="integration" name="stdin_body_accepted" time="0"/>)"
                  R"(<testcase classname="integration" name="message_file_body_accepted" time="0"/>)"
                  R"(<testcase classname="integration" name="positional_mangled_body_rejected" time="0"/>)" +
                  std::string(closing));
}

TEST(JunitWriter, NoTestSelected) {
    // An empty run still writes a full document, with zero counts and no testcase.
    EXPECT_EQ(document_of({}), std::string(declaration) + suite_element(0, 0, 0) + std::string(closing));
}

TEST(JunitWriter, TestcaseFormsByOutcome) {
    const TestEntry t = integration("t");
    const struct {
        const char* what;
        TestResult result;
        bool show_output;
        std::string_view testcase;
    } cases[] = {
        {"ok, output hidden", result_of(t, TestOutcome::ok(), std::nullopt, "out\n"), false,
         R"(<testcase classname="integration" name="t" time="0"/>)"},
        {"ok, nothing captured, output shown", result_of(t, TestOutcome::ok()), true,
         R"(<testcase classname="integration" name="t" time="0"/>)"},
        {"ok, output shown", result_of(t, TestOutcome::ok(), milliseconds(1500), "out\n"), true,
         R"(<testcase classname="integration" name="t" time="1.5"><system-out><![CDATA[out]]>&#xA;<![CDATA[]]></system-out></testcase>)"},
        {"failed with output", result_of(t, TestOutcome::failed(), std::nullopt, "a\nb\n"), false,
         R"(<testcase classname="integration" name="t" time="0"><failure type="assert"/><system-out><![CDATA[a]]>&#xA;<![CDATA[b]]>&#xA;<![CDATA[]]></system-out></testcase>)"},
        {"failed, nothing captured", result_of(t, TestOutcome::failed(), nanoseconds(123'000)), false,
         R"(<testcase classname="integration" name="t" time="0.000123"><failure type="assert"/></testcase>)"},
        {"failed with a message", result_of(t, TestOutcome::failed_with_message("said \"ok\"\n& <left>"), milliseconds(2000)),
         false,
         R"(<testcase classname="integration" name="t" time="2"><failure message="said &quot;ok&quot;&#xA;&amp; &lt;left>" type="assert"/></testcase>)"},
        {"time limit exceeded, output never written",
         result_of(t, TestOutcome::time_limit_exceeded(), milliseconds(2000), "partial"), true,
         R"(<testcase classname="integration" name="t" time="2"><failure type="timeout"/></testcase>)"},
        {"ignored", result_of(t, TestOutcome::ignored()), true, ""},
        {"measured", result_of(bench("b", nullptr).with_kind(TestKind::unit), TestOutcome::measured({1234.5, 1, 0, 2, 0})),
         true, R"(<testcase classname="benchmark::suite" name="b" time="1234.5" />)"},
    };
    for (const auto& c : cases) {
        // Each case runs as a one-result document, so the fixed text around it is cut off before
        // the comparison.
        EXPECT_EQ(testcases_of(document_of({c.result}, c.show_output)), c.testcase) << c.what;
    }
}

TEST(JunitWriter, IgnoredResultsAreCountedAsSkippedButNotWritten) {
    const std::string document = document_of({
        result_of(integration("a"), TestOutcome::ignored()),
        result_of(integration("b"), TestOutcome::failed()),
        result_of(integration("c"), TestOutcome::ignored()),
    });
    // The two ignored results count in skipped="2" and in tests="3", but only the failed one gets
    // a testcase.
    EXPECT_EQ(document, std::string(declaration) + suite_element(1, 3, 2) +
                            R"(<testcase classname="integration" name="b" time="0"><failure type="assert"/></testcase>)" +
                            std::string(closing));
}

TEST(JunitWriter, NamesEscapedAsAttributeText) {
    const std::string document = document_of({result_of(integration("a<b>&\"c\"\nd\te"), TestOutcome::ok())});
    // Quotes, & and < are escaped and the line feed becomes &#xA;. The tab and > stay as they are.
    EXPECT_EQ(testcases_of(document),
              "<testcase classname=\"integration\" name=\"a&lt;b>&amp;&quot;c&quot;&#xA;d\te\" time=\"0\"/>");
}

TEST(TestcaseNames, ByKind) {
    const struct {
        TestKind kind;
        std::string_view name;
        std::string_view classname;
        std::string_view testcase;
    } cases[] = {
        {TestKind::unit, "parser::tokens::splits", "parser::tokens", "splits"},
        {TestKind::unit, "splits", "suite", "splits"},
        {TestKind::unit, "::splits", "", "splits"},
        {TestKind::integration, "a::b", "integration", "a::b"},
        {TestKind::doc, "src/lib (line 12) - parse ", "src/lib (line 12)", "parse"},
        {TestKind::doc, "\tleft  -  right\n", "left", "right"},
        {TestKind::doc, "no separator", "doc", "no separator"},
        {TestKind::doc, "a - b - c", "doc", "a - b - c"},
        {TestKind::unknown, "a::b", "unknown", "a::b"},
    };
    for (const auto& c : cases) {
        TestEntry entry = test(c.name, VoidTestFunction{nullptr}).with_kind(c.kind);
        const TestcaseNames names = testcase_names(entry);
        EXPECT_EQ(names.classname, c.classname) << c.name;
        EXPECT_EQ(names.name, c.testcase) << c.name;
    }
}

TEST(JunitWriter, ListingOperationsAreNotImplemented) {
    RecordingOutputStream out;
    JunitWriter writer(out);
    for (const IoStatus& status : {writer.on_discovery_start(), writer.on_test_discovered(integration("t"), "test"),
                                   writer.on_discovery_finish(DiscoveryTally{})}) {
        ASSERT_NE(status, std::nullopt);
        EXPECT_EQ(status->description, "not yet implemented!");
    }
    EXPECT_EQ(out.text(), "");
}

// The declaration goes out at the start; the rest of the one-line document,
// with its single line feed, in one write at the finish.
TEST(JunitWriter, WritesTheDeclarationAtStartAndTheRestAtTheFinish) {
    RecordingOutputStream out;
    JunitWriter writer(out);
    // The shuffle seed 7 does not appear in the output: only the declaration is written.
    ASSERT_EQ(writer.on_run_start(2, 7), std::nullopt);
    EXPECT_EQ(out.text(), declaration);
    ASSERT_EQ(writer.on_result(result_of(integration("a"), TestOutcome::failed(), std::nullopt, "x\ny\n"), RunTally{}),
              std::nullopt);
    ASSERT_EQ(writer.on_timeout(integration("b")), std::nullopt);
    // Neither the result nor the timeout notice has written anything yet.
    EXPECT_EQ(out.writes().size(), 1u) << "results are kept until the run finishes";

    ASSERT_TRUE(writer.on_run_finish(tally_of(2, 1)).ok());
    const auto& writes = out.writes();
    ASSERT_EQ(writes.size(), 2u);
    // The second write holds one line feed, at its very end, so the rest of the document is a
    // single line.
    EXPECT_EQ(writes[1].find('\n'), writes[1].size() - 1) << writes[1];

    // The stored results were consumed.
    RecordingOutputStream second;
    JunitWriter again(second);
    // This writer gets a result without on_run_start, so its stream holds no declaration.
    ASSERT_EQ(again.on_result(result_of(integration("a"), TestOutcome::ok()), RunTally{}), std::nullopt);
    ASSERT_TRUE(again.on_run_finish(tally_of(1, 0)).ok());
    // A second finish writes another complete document, so testcases_of still finds its closing.
    ASSERT_TRUE(again.on_run_finish(tally_of(1, 0)).ok());
    // The text after the first document's line feed is the second document. Its testcase list is
    // empty because the first finish took the stored results.
    EXPECT_EQ(testcases_of(second.text().substr(second.text().find('\n') + 1)), "");
}

// The writer keeps no output of its own: it writes what the tally lists for
// each result when the run finishes (or ends abruptly).
TEST(JunitWriter, WritesTheOutputTheTallyLists) {
    RecordingOutputStream out;
    JunitWriter writer(out);
    RunTally tally;
    tally.total = 2;
    ASSERT_EQ(writer.on_run_start(2, std::nullopt), std::nullopt);
    for (TestResult result : {result_of(integration("a"), TestOutcome::ok(), std::nullopt, "passing output"),
                              result_of(integration("b"), TestOutcome::failed(), std::nullopt, "x\ny\n")}) {
        ASSERT_EQ(writer.on_result(result, tally), std::nullopt);
        add_to_tally(tally, std::move(result));
    }
    ASSERT_EQ(tally.failures.size(), 1u);
    // The failure's listed output differs from the result's own "x\ny\n". The expected document
    // holds only the listed text, which shows where the writer takes output from.
    tally.failures[0].output = "as listed";

    std::string abrupt;
    StringSink abrupt_sink(abrupt);
    // The abrupt ending is written to a separate string before the finish, so both documents come
    // from the same stored results and tally.
    writer.write_abrupt_ending(abrupt_sink, tally, AbruptEnding{{}, "crash", std::chrono::seconds(1), {}, {}});
    ASSERT_TRUE(writer.on_run_finish(tally).ok());
    for (const std::string& document : {out.text(), abrupt}) {
        EXPECT_NE(document.find(R"(<failure type="assert"/><system-out><![CDATA[as listed]]></system-out>)"),
                  std::string::npos)
            << document;
        // show_output is off, so "passing output" must not appear anywhere in either document.
        EXPECT_EQ(document.find("output"), std::string::npos) << "a pass's output is not shown: " << document;
    }
}

TEST(JunitWriter, StopsAtTheFirstFailedWrite) {
    // The stream's argument is the number of writes that succeed before one fails. With 0 the
    // declaration write fails; with 1 the finish's single write fails.
    for (std::size_t failing = 0; failing < 2; ++failing) {
        RecordingOutputStream out(failing);
        JunitWriter writer(out);
        IoStatus status = writer.on_run_start(1, std::nullopt);
        // Each step runs only while no error has been returned, so the first failing call's status
        // is the one checked.
        if (!status) status = writer.on_result(result_of(integration("a"), TestOutcome::failed(), std::nullopt, "o"), RunTally{});
        if (!status) {
            auto finished = writer.on_run_finish(tally_of(1, 1));
            // on_run_finish reports write errors in its IoResult, so they are moved into the same
            // status.
            if (!finished) status = finished.error();
        }
        ASSERT_NE(status, std::nullopt) << failing;
        EXPECT_EQ(out.writes().size(), failing) << "nothing is written after the failure";
    }
}

// A document with every outcome and hostile texts, as CI readers see it.
TEST(JunitWriter, DocumentsParseAndValidateAgainstTheSchema) {
    if (!testing::tool_installed("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    // The text holds a CDATA end marker, a declaration, a CDATA start, characters that need
    // escaping, control characters and bytes that XML text cannot carry as they are.
    std::string hostile = "]]><?xml?>\n\n<![CDATA[\n\"&<>\t\r\x1b[31m\xFF\xEF\xBF\xBE";
    // A NUL is appended on its own, because building a std::string from the literal above would
    // stop at it.
    hostile += '\0';
    // The ignore reason is the hostile text too, so an ignored outcome's reason is tested as well.
    const TestEntry odd = test(hostile, VoidTestFunction{nullptr}).with_kind(TestKind::unit).ignored(hostile);
    // A doc name with exactly one " - " separator puts hostile text in both the classname and the
    // name.
    const std::string doc_name = hostile + " - " + hostile;
    const TestEntry doc = test(doc_name, VoidTestFunction{nullptr}).with_kind(TestKind::doc);
    const std::string document = document_of(
        {
            result_of(odd, TestOutcome::ok(), nanoseconds(1), hostile),
            result_of(doc, TestOutcome::failed(), milliseconds(1500), hostile),
            result_of(odd, TestOutcome::failed_with_message(hostile), nanoseconds(999'999'999'999), hostile),
            result_of(doc, TestOutcome::time_limit_exceeded(), milliseconds(2000), hostile),
            result_of(odd, TestOutcome::ignored()),
            result_of(odd, TestOutcome::measured({1e-9, 1, 0, 2, 3})),
        },
        true);
    EXPECT_EQ(testing::xml_rejected(document), std::nullopt) << document;
    EXPECT_EQ(testing::junit_schema_rejected(document), std::nullopt) << document;
}

}  // namespace
}  // namespace proctor
