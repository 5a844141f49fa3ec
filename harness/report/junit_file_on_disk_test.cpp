/*
 * Tests JunitFile by driving it through FileRun as the reporter would, with fabricated results,
 * then reading the file back. Documents are compared byte for byte against an expected string once
 * the padding is removed, parsed with the project's XML reader to check testcases and counts, and
 * checked against the JUnit schema when xmllint is installed. A FIFO target exercises the
 * whole-document mode. Abrupt endings are compared with a normal run in which the same running
 * tests fail, and are also checked with no test running, before the start, and after stray bytes
 * are appended.
 */
#include "report/junit_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <proctor/testing/external_validator.hpp>
#include <proctor/testing/file_contents.hpp>
#include <proctor/testing/temporary_directory.hpp>

#include "report/junit_file_text.hpp"
#include "testing/xml_document_reader.hpp"

namespace proctor {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using testing::TemporaryDirectory;

// 2024-02-29T23:59:58Z
constexpr nanoseconds run_started = std::chrono::seconds(1709251198);

// The test function is null; no test is ever run, because every result is built by hand.
TestEntry unit(std::string_view name) { return test(name, VoidTestFunction{nullptr}).with_kind(TestKind::unit); }

// Arguments follow a different order from TestResult's fields: duration comes last and is
// optional.
TestResult result_of(const TestEntry& entry, TestOutcome outcome, nanoseconds run_time, std::string output = {},
                     std::string failure_text = {}, std::optional<nanoseconds> duration = std::nullopt) {
    return TestResult{entry, std::move(outcome), duration, std::move(output), run_time, std::move(failure_text)};
}

const TestEntry adds = unit("math::adds");
const TestEntry divides = unit("math::divides");
const TestEntry rounds = unit("math::rounds").should_fail("half");
const TestEntry integrates = test("integrates", VoidTestFunction{nullptr}).with_kind(TestKind::integration);
const TestEntry later = unit("math::later").ignored("needs the <book> & more");
const TestEntry someday = unit("math::someday").ignored();
// A benchmark entry given the unit kind; the expected document shows its classname as
// "benchmark::math".
const TestEntry sums = bench("math::sums", BenchFunction{nullptr}).with_kind(TestKind::unit);
const TestEntry prints = unit("math::prints");

// Used both as the tail of divides' output and as its failure text, which the expected document
// splits into CDATA lines.
const std::string divide_failure = "check_equal failed: expected left == right\n left: 1\nright: 2";
const std::string rounding_mismatch =
    "panic did not contain expected string\n      panic message: `whole`\n expected substring: `half`";

// One result of every kind, in run order; the passing test's output is shown
// (a run with --show-output).
std::vector<TestResult> every_kind() {
    // Eight results. Three are failing (divides, rounds, integrates) and two ignored, which gives
    // failures="3" and skipped="2" in the expected document. Each time comes from run_time; for
    // example, 1'500'000 ns gives "0.0015".
    return {
        result_of(adds, TestOutcome::ok(), nanoseconds(1'500'000)),
        result_of(divides, TestOutcome::failed(), milliseconds(2), "divides printed\n" + divide_failure + "\n",
                  divide_failure),
        result_of(rounds, TestOutcome::failed_with_message(rounding_mismatch), milliseconds(3), "rounds printed\n"),
        result_of(integrates, TestOutcome::time_limit_exceeded(), milliseconds(2500), "integrates printed\n", {},
                  milliseconds(2500)),
        result_of(later, TestOutcome::ignored(), {}),
        result_of(someday, TestOutcome::ignored(), {}),
        result_of(sums, TestOutcome::measured(BenchSummary{1, 2, 3, 4, 5}), std::chrono::seconds(2)),
        result_of(prints, TestOutcome::ok(), nanoseconds(1), "shown\n"),
    };
}

// The document of every_kind() after 0.25 s, without the opening's padding.
const std::string every_kind_document =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<testsuites tests=\"8\" failures=\"3\" errors=\"0\" time=\"0.25\">"
    "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"3\" tests=\"8\" skipped=\"2\" "
    "timestamp=\"2024-02-29T23:59:58Z\" time=\"0.25\">\n"
    "<testcase classname=\"math\" name=\"adds\" time=\"0.0015\"/>\n"
    "<testcase classname=\"math\" name=\"divides\" time=\"0.002\">"
    "<failure message=\"check_equal failed: expected left == right&#xA; left: 1&#xA;right: 2\" type=\"assert\"/>"
    "<system-out><![CDATA[divides printed]]>&#xA;<![CDATA[check_equal failed: expected left == right]]>&#xA;"
    "<![CDATA[ left: 1]]>&#xA;<![CDATA[right: 2]]>&#xA;<![CDATA[]]></system-out></testcase>\n"
    "<testcase classname=\"math\" name=\"rounds\" time=\"0.003\">"
    "<failure message=\"panic did not contain expected string&#xA;      panic message: `whole`&#xA; expected "
    "substring: `half`\" type=\"assert\"/>"
    "<system-out><![CDATA[rounds printed]]>&#xA;<![CDATA[]]></system-out></testcase>\n"
    "<testcase classname=\"integration\" name=\"integrates\" time=\"2.5\">"
    "<failure message=\"time limit exceeded: the test ran for 2.500s, over its limit of 1.000s\" type=\"timeout\"/>"
    "<system-out><![CDATA[integrates printed]]>&#xA;<![CDATA[]]></system-out></testcase>\n"
    "<testcase classname=\"math\" name=\"later\" time=\"0\">"
    "<skipped message=\"needs the &lt;book> &amp; more\"/></testcase>\n"
    "<testcase classname=\"math\" name=\"someday\" time=\"0\"><skipped/></testcase>\n"
    "<testcase classname=\"benchmark::math\" name=\"sums\" time=\"2\"/>\n"
    "<testcase classname=\"math\" name=\"prints\" time=\"0.000000001\">"
    "<system-out><![CDATA[shown]]>&#xA;<![CDATA[]]></system-out></testcase>\n"
    "<system-out/><system-err/></testsuite></testsuites>\n";

// The opening's padding: spaces before the `>` that ends the opening line.
std::string without_padding(const std::string& document) {
    // Removes any run of spaces directly before ">\n". For example, `time="0.25"   >\n` becomes
    // `time="0.25">\n`.
    return std::regex_replace(document, std::regex(" +>\n"), ">\n");
}

// Drives a JunitFile as the run's reporter does, keeping the tally beside it.
class FileRun {
public:
    explicit FileRun(const std::string& path, bool show_output = true) {
        // TimeLimits{} is what the timeout message in the expected document is measured against.
        auto created = JunitFile::create(path, TimeLimits{});
        EXPECT_TRUE(created.ok());
        file = std::move(created.value());
        tally.show_output = show_output;
    }
    void start(std::uint64_t total) {
        tally.total = total;
        EXPECT_EQ(file->on_run_start(run_started), std::nullopt);
    }
    void take(const TestResult& result, nanoseconds elapsed = milliseconds(100)) {
        // on_result is called before the tally takes the result, as the header requires. In whole
        // mode the kept index is the list's size before this add, so reversing the two calls would
        // point it one past the result.
        EXPECT_EQ(file->on_result(result, tally, elapsed), std::nullopt);
        add_to_tally(tally, TestResult(result));
    }
    void finish(nanoseconds elapsed = milliseconds(250)) {
        // Sets the suite time that on_run_finish writes into the opening.
        tally.elapsed = elapsed;
        EXPECT_EQ(file->on_run_finish(tally), std::nullopt);
    }

    std::unique_ptr<JunitFile> file;
    RunTally tally;
};

// The testcase elements of a document read by the project's XML reader, or
// nothing when it is not well-formed.
std::optional<std::vector<testing::XmlElement>> testcases_of(const std::string& document) {
    const std::optional<testing::XmlElement> root = testing::read_xml_document(document);
    // Requires exactly one child under the root, namely the testsuite.
    if (!root || root->children.size() != 1) return std::nullopt;
    std::vector<testing::XmlElement> testcases;
    for (const testing::XmlElement& child : root->children.front().children) {
        if (child.name == "testcase") testcases.push_back(child);
    }
    return testcases;
}

std::string attribute_of(const std::string& document, const std::string& element, const std::string& name) {
    const std::optional<testing::XmlElement> root = testing::read_xml_document(document);
    if (!root) return "<not well-formed>";
    // "testsuites" selects the root; any other name selects its first child.
    const testing::XmlElement& chosen = element == "testsuites" ? *root : root->children.at(0);
    const std::string* value = chosen.attribute(name);
    return value != nullptr ? *value : "<none>";
}

TEST(JunitFile, EveryKindOfResultWithItsMessageTimeAndReason) {
    TemporaryDirectory dir;
    FileRun run(dir.file("report.xml"));
    const std::vector<TestResult> results = every_kind();
    run.start(results.size());
    for (const TestResult& result : results) run.take(result);
    run.finish();
    // Destroys the JunitFile, which closes the descriptor, before the file is read.
    run.file.reset();
    const std::string document = testing::read_file(dir.file("report.xml")).value_or("<unreadable>");
    EXPECT_EQ(without_padding(document), every_kind_document);
    if (testing::tool_installed("xmllint")) {
        EXPECT_EQ(testing::junit_schema_rejected(document), std::nullopt);
    }
}

// After the start and after every result the file on disk is a complete
// document holding every result so far, with counts that agree with it, so
// that a process killed at any moment leaves them readable.
TEST(JunitFile, CompleteOnDiskAfterEveryResult) {
    TemporaryDirectory dir;
    const std::string path = dir.file("report.xml");
    FileRun run(path);
    const std::vector<TestResult> results = every_kind();
    const std::vector<std::string> names = {"adds", "divides", "rounds", "integrates",
                                            "later", "someday", "sums", "prints"};
    run.start(results.size());
    std::uint64_t failures = 0;
    std::uint64_t skipped = 0;
    // Runs one pass more than there are results; pass 0 checks the document right after the start.
    for (std::size_t taken = 0; taken <= results.size(); ++taken) {
        if (taken > 0) {
            const TestResult& result = results[taken - 1];
            // elapsed is 10·taken ms, so on pass 3 the suite time is 30 ms, written "0.03". The
            // expected "0.0"+taken holds for taken up to 9.
            run.take(result, milliseconds(10 * taken));
            failures += result.outcome.is_failing() ? 1 : 0;
            skipped += result.outcome.kind() == TestOutcome::Kind::ignored ? 1 : 0;
        }
        const std::string document = testing::read_file(path).value_or("");
        const auto testcases = testcases_of(document);
        ASSERT_TRUE(testcases.has_value()) << document;
        ASSERT_EQ(testcases->size(), taken) << document;
        for (std::size_t i = 0; i < taken; ++i) EXPECT_EQ(*(*testcases)[i].attribute("name"), names[i]);
        EXPECT_EQ(attribute_of(document, "testsuites", "tests"), std::to_string(taken));
        EXPECT_EQ(attribute_of(document, "testsuite", "tests"), std::to_string(taken));
        EXPECT_EQ(attribute_of(document, "testsuite", "failures"), std::to_string(failures));
        EXPECT_EQ(attribute_of(document, "testsuite", "skipped"), std::to_string(skipped));
        // Before any result, the suite time is still zero and is written "0".
        EXPECT_EQ(attribute_of(document, "testsuite", "time"), taken == 0 ? "0" : "0.0" + std::to_string(taken));
    }
}

// A failure text longer than a message may be: the message is its head and
// says so, the failure element holds the whole text.
TEST(JunitFile, LongFailureTextIsCutInTheMessageAndWholeInTheElement) {
    std::string text;
    std::string head;
    for (int line = 1; line <= 12; ++line) {
        text += "line " + std::to_string(line) + "\n";
        if (line <= 10) head += (line > 1 ? "\nline " : "line ") + std::to_string(line);
    }
    TemporaryDirectory dir;
    FileRun run(dir.file("report.xml"));
    run.start(1);
    run.take(result_of(divides, TestOutcome::failed(), milliseconds(1), {}, text));
    run.finish();
    const std::string document = testing::read_file(dir.file("report.xml")).value_or("");
    const auto testcases = testcases_of(document);
    ASSERT_TRUE(testcases.has_value()) << document;
    // The failure element is the testcase's first child.
    const testing::XmlElement& failure = testcases->at(0).children.at(0);
    EXPECT_EQ(*failure.attribute("message"), head + " ...");
    // The element's text keeps the whole failure text, including its final newline.
    EXPECT_EQ(failure.text, text);
}

#ifndef _WIN32
// A FIFO takes no positioned writes: the document is written whole at the end,
// the same as in a file, and the reader sees it end when the file is closed.
TEST(JunitFile, PipeGetsTheSameDocumentWhole) {
    TemporaryDirectory dir;
    const std::string path = dir.file("report.fifo");
    // A FIFO takes no positioned writes, so JunitFile writes it whole.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string received;
    // The reader runs beside the writer and reads until end of file, which comes when the scope
    // below destroys the JunitFile.
    std::thread reader([&] { received = testing::read_file(path).value_or("<unreadable>"); });
    {
        FileRun run(path);
        const std::vector<TestResult> results = every_kind();
        run.start(results.size());
        for (const TestResult& result : results) run.take(result);
        run.finish();
    }
    reader.join();
    // Compared without without_padding: the whole-document mode writes the opening unpadded.
    EXPECT_EQ(received, every_kind_document);
}
#endif

// Running when the process began to end: one test per thread.
const TestEntry crashes = unit("io::crashes");
const TestEntry waits = unit("io::waits");
// Each test started at 100 ms or 150 ms; with ended_at at 400 ms, crashes gets 300 ms, which the
// expected text shows as time="0.3".
const std::vector<RunningTest> running_tests = {
    {&crashes, "crashes printed\n", "the test crashed the process: signal SIGSEGV (segmentation fault)", 0,
     milliseconds(100)},
    {&waits, "", "the process crashed while the test ran: signal SIGSEGV (segmentation fault)", 1, milliseconds(150)},
};
constexpr nanoseconds ended_at = milliseconds(400);

std::vector<TestResult> finished_before_the_end() {
    std::vector<TestResult> results = every_kind();
    // Keeps the first five results, adds through later.
    results.erase(results.begin() + 5, results.end());
    return results;
}

// The file of a run that ended abruptly with `running` tests, and the same run
// had those tests failed with their message and it then finished.
struct Endings {
    std::string abrupt;
    std::string normal;
};

Endings endings_of(const std::string& directory, std::span<const RunningTest> running, bool fifo) {
    // Builds one file: five finished results, then the given end. For a FIFO, a reader thread
    // collects the bytes.
    const auto file_of = [&](const std::string& name, const std::function<void(FileRun&)>& end) {
        const std::string path = (std::filesystem::path(directory) / name).string();
        std::string received;
        std::thread reader;
#ifndef _WIN32
        if (fifo) {
            EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
            reader = std::thread([&] { received = testing::read_file(path).value_or("<unreadable>"); });
        }
#endif
        {
            FileRun run(path);
            const std::vector<TestResult> finished = finished_before_the_end();
            // The total counts the finished tests and the running ones.
            run.start(finished.size() + running.size());
            for (const TestResult& result : finished) run.take(result);
            end(run);
        }
        // A regular file is read only after the scope above has closed it.
        if (!fifo) return testing::read_file(path).value_or("<unreadable>");
        reader.join();
        return received;
    };
    Endings endings;
    endings.abrupt = file_of("abrupt.xml", [&](FileRun& run) {
        // Failure type "assert" is the type the normal run's failed_with_message results get in
        // the expected document, so the two files can match.
        run.file->write_abrupt_ending(run.tally, AbruptEnding{running, "assert", ended_at, {}, {}});
    });
    endings.normal = file_of("normal.xml", [&](FileRun& run) {
        for (const RunningTest& test : running) {
            // Each running test fails with its own message and output, with run time ended_at
            // minus its start.
            run.take(result_of(*test.entry, TestOutcome::failed_with_message(std::string(test.message)),
                               ended_at - test.started_at, std::string(test.output)));
        }
        // Finishing at ended_at makes the suite time equal ending.elapsed.
        run.finish(ended_at);
    });
    return endings;
}

// The failure type is what tells the two apart; here it is the normal one.
TEST(JunitFileEnding, SaysWhatTheNormalEndSaysWhenTheRunningTestsFail) {
    std::vector<bool> fifos = {false};
#ifndef _WIN32
    fifos.push_back(true);
#endif
    for (const bool fifo : fifos) {
        // first(count) takes one running test, then both.
        for (const std::size_t count : {1, 2}) {
            TemporaryDirectory dir;
            const Endings endings = endings_of(dir.text(), std::span(running_tests).first(count), fifo);
            // Byte-for-byte equal, the opening's padding included for a regular file.
            EXPECT_EQ(endings.abrupt, endings.normal) << (fifo ? "fifo, " : "file, ") << count << " running";
            EXPECT_NE(endings.abrupt.find("name=\"crashes\" time=\"0.3\"><failure message=\"the test crashed the "
                                          "process: signal SIGSEGV (segmentation fault)\" type=\"assert\"/>"
                                          "<system-out><![CDATA[crashes printed]]>"),
                      std::string::npos)
                << endings.abrupt;
        }
    }
}

// A crash between tests: the suite counts one error, and its standard error
// says what ended the run. Also before the run started, and after a write that
// the ending interrupted left more bytes than the document has.
TEST(JunitFileEnding, WithNoTestRunningTheSuiteHasAnErrorThatSaysWhy) {
    const std::string why = "the process crashed during the run: signal SIGSEGV (segmentation fault)";
    const auto check = [&](const std::string& document, std::uint64_t tests, const std::string& context) {
        const auto testcases = testcases_of(document);
        ASSERT_TRUE(testcases.has_value()) << context << "\n" << document;
        EXPECT_EQ(testcases->size(), tests) << context;
        EXPECT_EQ(attribute_of(document, "testsuite", "errors"), "1") << context;
        EXPECT_EQ(attribute_of(document, "testsuite", "tests"), std::to_string(tests)) << context;
        EXPECT_EQ(attribute_of(document, "testsuite", "time"), "0.4") << context;
        EXPECT_TRUE(document.ends_with("<system-out/><system-err><![CDATA[" + why +
                                       "]]></system-err></testsuite></testsuites>\n"))
            << context << "\n" << document;
        if (testing::tool_installed("xmllint")) {
            EXPECT_EQ(testing::junit_schema_rejected(document), std::nullopt) << context;
        }
    };
    // No running test: type "crash", the description `why`, and suite time 0.4 s from ended_at.
    const AbruptEnding ending{{}, "crash", ended_at, {}, why};
    {
        TemporaryDirectory dir;
        FileRun run(dir.file("report.xml"));
        run.file->write_abrupt_ending(run.tally, ending);
        // create already wrote an empty in-place document; the ending must still produce one with
        // no testcase.
        check(testing::read_file(dir.file("report.xml")).value_or(""), 0, "before the start");
    }
    {
        TemporaryDirectory dir;
        FileRun run(dir.file("report.xml"));
        run.start(3);
        run.take(every_kind()[0]);
        run.take(every_kind()[1]);
        // Appends 5000 bytes past the document, as an interrupted write could leave. The document
        // still ends with its tail only if the ending cuts the file after the new tail.
        std::ofstream(dir.file("report.xml"), std::ios::binary | std::ios::app) << std::string(5000, 'x');
        run.file->write_abrupt_ending(run.tally, ending);
        check(testing::read_file(dir.file("report.xml")).value_or(""), 2, "after an interrupted write");
    }
}

}  // namespace
}  // namespace proctor
