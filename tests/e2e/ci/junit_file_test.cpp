// The JUnit document written to the file PROCTOR_JUNIT_FILE or XML_OUTPUT_FILE
// names, beside the console report: the console is unchanged; the file holds
// the tests the junit format's document holds and more (failure messages,
// measured times, skipped elements, the suite's start), as readers that are
// not ours show it; it stays whole when tests print around the capture, crash
// the process or the process is killed at any moment; a path that cannot be
// created stops the program before anything runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

#include <proctor_shared/path_text.hpp>

#include "e2e_process.hpp"
#include "hostile_run.hpp"
#include "intake/child_process.hpp"

namespace {

using namespace hostile;

// The testcases of a JUnit document by name, with their outcome (ok, failure
// TYPE, skipped), in document order.
std::vector<std::string> testcases_of(const std::string& document) {
    // The classname follows the kind of the hostile fixture's tests; the names are what matters here.
    std::vector<std::string> found;
    for (const JunitTestcase& testcase : junit_testcases(document)) {
        found.push_back(testcase.name + " " + testcase.outcome);
    }
    return found;
}

// A count of the suite element.
std::string suite_count(const std::string& document, const std::string& name) {
    std::smatch match;
    if (!std::regex_search(document, match, std::regex("<testsuite [^>]*" + name + "=\"([0-9]+)\""))) return "none";
    return match[1];
}

class JunitFile : public ::testing::Test {
protected:
    e2e::ScratchDirectory scratch;
    const std::filesystem::path file = scratch.path() / "report.xml";
};

TEST_F(JunitFile, ConsoleUnchangedAndFileHoldsWhatTheJunitDocumentHolds) {
    const std::vector<std::string> tests = {"--test-threads", "1", "--exact", "a_plain_failure", "passes"};
    const e2e::ProgramRun console = run_hostile(tests);
    std::vector<std::string> junit_arguments = {"-Z", "unstable-options", "--format", "junit"};
    junit_arguments.insert(junit_arguments.end(), tests.begin(), tests.end());
    const e2e::ProgramRun junit = run_hostile(junit_arguments, unstable);
    ASSERT_EQ(junit.status, intake::ExitStatus::exited(101));

    for (const std::string variable : {"PROCTOR_JUNIT_FILE", "XML_OUTPUT_FILE"}) {
        {
            std::ofstream old(file);
            old << "what an earlier run left, longer than nothing";
        }
        const e2e::ProgramRun run = run_hostile(tests, {{variable, file.string()}});
        EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << variable;
        EXPECT_EQ(e2e::without_run_details(run.out), e2e::without_run_details(console.out)) << variable;
        EXPECT_EQ(run.err, console.err) << variable;
        const std::string document = e2e::file_bytes(file);
        EXPECT_EQ(junit_rejected(document), std::nullopt) << document;
        EXPECT_EQ(testcases_of(document), testcases_of(junit.out)) << document;
        EXPECT_EQ(testcases_of(document), (std::vector<std::string>{"a_plain_failure failure assert",
                                                                     "passes ok"}))
            << document;
        for (const std::string count : {"tests", "failures", "errors", "skipped"}) {
            EXPECT_EQ(suite_count(document, count), suite_count(junit.out, count)) << count;
        }
        EXPECT_NE(document.find("<failure message=\"a plain failure\" type=\"assert\"/>"), std::string::npos)
            << document;
    }
}

// PROCTOR_JUNIT_FILE wins over XML_OUTPUT_FILE; a JSON run writes its events
// to the console and its JUnit document to the file.
TEST_F(JunitFile, OwnVariableWinsAndAnyConsoleFormatMayStandBeside) {
    const std::filesystem::path runner_file = scratch.path() / "runner.xml";
    const e2e::ProgramRun run =
        run_hostile({"-Z", "unstable-options", "--format", "json", "--exact", "passes"},
                    e2e::with(unstable, {{"PROCTOR_JUNIT_FILE", file.string()}, {"XML_OUTPUT_FILE", runner_file.string()}}));
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    EXPECT_EQ(run.out.rfind("{ \"type\": \"suite\", \"event\": \"started\"", 0), 0u) << run.out;
    EXPECT_FALSE(std::filesystem::exists(runner_file));
    const std::string document = e2e::file_bytes(file);
    EXPECT_EQ(junit_rejected(document), std::nullopt) << document;
    EXPECT_EQ(testcases_of(document), std::vector<std::string>{"passes ok"}) << document;
}

// printf, write(1, ...), a child process and a thread write around the
// capture: with the pretty format that stays on the console, never in the file.
TEST_F(JunitFile, OutputAroundTheCaptureStaysOutOfTheFile) {
    const e2e::ProgramRun run =
        run_hostile({"--test-threads", "1", "--exact", "passes", "prints_around_capture"}, {{"XML_OUTPUT_FILE", file.string()}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    EXPECT_NE(run.out.find("stray printf\nstray write\nstray child"), std::string::npos) << run.out;
    const std::string document = e2e::file_bytes(file);
    EXPECT_EQ(junit_rejected(document), std::nullopt) << document;
    EXPECT_EQ(document.find("stray"), std::string::npos) << document;
}

// A crash or a premature exit during a console run still leaves a whole
// document: the test that ended the process failed with what ended it and
// its output, and the suite's standard error says what ended the run.
TEST_F(JunitFile, CrashAndPrematureExitLeaveACompleteDocument) {
    struct Ending {
        std::string test;
        std::string type;
        std::string message;
        std::string printed;
        std::string ended_by;
    };
    const std::vector<Ending> endings = {
        {"segfaults", "crash", "the test crashed the process: " + segfault.what, "printed before the crash",
         "the process crashed during the run: " + segfault.what},
        {"exits_zero", "exit", "the test ended the process early: exit() was called (premature exit)",
         "printed before exit", "the process was ended early during the run: exit() was called (premature exit)"},
    };
    for (const Ending& ending : endings) {
        const e2e::ProgramRun run = run_hostile({"--test-threads", "1", "--exact", "a_plain_failure", ending.test},
                                                {{"PROCTOR_JUNIT_FILE", file.string()}});
        if (ending.type == "crash") {
            expect_crash_status(run.status, segfault);
        } else {
            EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << run.combined();
        }
        EXPECT_NE(run.out.find("test result: FAILED. 0 passed; 2 failed;"), std::string::npos) << run.out;
        const std::string document = e2e::file_bytes(file);
        EXPECT_EQ(junit_rejected(document), std::nullopt) << document;
        EXPECT_EQ(testcases_of(document), (std::vector<std::string>{"a_plain_failure failure assert",
                                                                     ending.test + " failure " + ending.type}))
            << document;
        EXPECT_NE(document.find("errors=\"0\" failures=\"2\" tests=\"2\" skipped=\"0\" "), std::string::npos)
            << document;
        EXPECT_NE(document.find("<failure message=\"" + ending.message + "\" type=\"" + ending.type +
                                "\"/><system-out><![CDATA[" + ending.printed + "]]>"),
                  std::string::npos)
            << document;
        EXPECT_TRUE(document.ends_with("<system-err><![CDATA[" + ending.ended_by +
                                       "]]></system-err></testsuite></testsuites>\n"))
            << document;
    }
}

TEST_F(JunitFile, PathThatCannotBeCreatedStopsBeforeAnythingRuns) {
    const std::string missing = (scratch.path() / "no_such_directory" / "report.xml").string();
    const e2e::ProgramRun run = run_hostile({"--exact", "passes"}, {{"XML_OUTPUT_FILE", missing}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.out, "");
    const std::string expected_start = "\nthread 'main' (ID) panicked at harness/run/open_junit_file.cpp:L:C:\n"
                                       "XML_OUTPUT_FILE is `" + missing + "`, which cannot be created: ";
    EXPECT_EQ(e2e::without_run_details(run.err).rfind(expected_start, 0), 0u) << run.err;

    // A listing writes no document and leaves the variable alone.
    const e2e::ProgramRun listing = run_hostile({"--list"}, {{"XML_OUTPUT_FILE", missing}});
    EXPECT_EQ(listing.status, intake::ExitStatus::exited(0)) << listing.combined();
}

// A file that takes no more bytes stops the run like a console that takes none.
TEST_F(JunitFile, WriteErrorEndsTheRunWith101) {
    if (auto reason = e2e::not_on_windows("/dev/full is a Linux device")) GTEST_SKIP() << *reason;
    const e2e::ProgramRun run = run_hostile({"--exact", "passes"}, {{"PROCTOR_JUNIT_FILE", "/dev/full"}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "error: cannot write the JUnit file `/dev/full`: No space left on device (os error 28)\n");
}

// What a JUnit reader that is not ours shows of a run of the JUnit fixture's
// `ci::` tests, one test at a time: the counts, every failure's message, the
// skip reasons, the times (non-zero for what ran, a second for one test)
// whatever the command line says, and the crashed test named.
struct ReaderCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string expected;
};

const std::string reading_before_the_crash =
    "case ci a_failure time>0\n"
    "  failure type=assert message=\"check_equal failed: expected left == right\\n left: 2\\nright: 3\"\n"
    "case ci an_expected_failure_gone_wrong time>0\n"
    "  failure type=assert message=\"panic did not contain expected string\\n      panic message: \"the whole "
    "value\"\\n expected substring: \"half\"\"\n"
    "case ci ignored_with_reason time=0\n"
    "  skipped message=\"needs a network\"\n"
    "case ci ignored_without_reason time=0\n"
    "  skipped\n"
    "case ci passes time>0\n"
    "case ci sleeps_a_second time>0\n";

const std::vector<ReaderCase> reader_cases = {
    {"finished run",
     {"--test-threads", "1", "--skip", "ci::zz_segfaults", "ci::"},
     "suite tests=6 failures=2 errors=0 skipped=2 time>0 timestamp=yes\n" + reading_before_the_crash},
    {"crashed run",
     {"--test-threads", "1", "ci::"},
     "suite tests=7 failures=3 errors=0 skipped=2 time>0 timestamp=yes\n" + reading_before_the_crash +
         "case ci zz_segfaults time>0\n"
         "  failure type=crash message=\"the test crashed the process: " + segfault.what + "\"\n"},
};

TEST_F(JunitFile, ReadersThatAreNotOursShowCountsMessagesReasonsAndTimes) {
    for (const ReaderCase& c : reader_cases) {
        const e2e::ProgramRun run =
            e2e::run_with_variables(JUNIT_FILE_FIXTURE_PATH, c.arguments, {{"PROCTOR_JUNIT_FILE", file.string()}});
        EXPECT_FALSE(run.status.success()) << c.name << "\n" << run.combined();
        const std::string document = e2e::file_bytes(file);
        EXPECT_EQ(junit_rejected(document), std::nullopt) << c.name << "\n" << document;
        bool any_reader = false;
        for (const auto& reading :
             {proctor::testing::junitparser_reading(document), proctor::testing::junit2json_reading(document)}) {
            if (!reading.text) continue;
            any_reader = true;
            EXPECT_EQ(*reading.text, c.expected) << c.name << ", read by " << reading.reader << "\n" << document;
        }
        if (!any_reader) GTEST_SKIP() << "no JUnit reader is installed (scripts/setup.sh installs them)";
    }
}

#ifdef _WIN32
void kill_hard(const intake::ChildProcess& program) { TerminateProcess(reinterpret_cast<HANDLE>(program.id()), 9); }
#else
void kill_hard(const intake::ChildProcess& program) { ::kill(static_cast<pid_t>(program.id()), SIGKILL); }
#endif

// The console's and the file's view of a run of the fixture's `steady::` tests
// on two threads, killed once the log holds `results` lines.
struct KilledRun {
    std::string out;
    std::string document;
    bool reached = false;  // the log held that many lines before the kill
};

KilledRun run_killed_after(const e2e::ScratchDirectory& scratch, std::size_t results) {
    const std::filesystem::path log = scratch.path() / "run.log";
    const std::filesystem::path file = scratch.path() / "report.xml";
    e2e::EnvironmentEntries environment = e2e::minimal_environment(intake::system_temporary_directory());
    intake::set_environment_entry(environment, "PROCTOR_JUNIT_FILE", proctor::path_to_utf8(file));
    auto started = intake::start_child(intake::ChildLaunch{
        proctor::path_to_utf8(JUNIT_FILE_FIXTURE_PATH),
        {"--test-threads", "2", "--logfile", proctor::path_to_utf8(log), "steady::"},
        environment});
    KilledRun killed;
    if (!started) {
        ADD_FAILURE() << "cannot start the fixture: " << started.error().debug_rendering();
        return killed;
    }
    intake::StartedChild& child = started.value();
    child.input.close();
    std::string err;
    std::thread out_reader([&] { child.output.read_to_end(killed.out); });
    std::thread err_reader([&] { child.error.read_to_end(err); });
    const auto lines_logged = [&] {
        const std::string logged = std::filesystem::exists(log) ? e2e::file_bytes(log) : "";
        return static_cast<std::size_t>(std::count(logged.begin(), logged.end(), '\n'));
    };
    // A guard against a hang, not a measure of speed.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (lines_logged() < results && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    killed.reached = lines_logged() >= results;
    kill_hard(child.process);
    out_reader.join();
    err_reader.join();
    (void)child.process.wait();
    killed.document = e2e::file_bytes(file);
    return killed;
}

// kill -9 (TerminateProcess on Windows) at several moments of a run: once the
// log holds the first result, half of the quick tests, and all of them while
// the last test waits. The file is a valid document every time,
// holding every result the console had shown; it can hold one more, whose
// console line the kill came before, and its counts can be those of the
// result before the last, when the kill fell between the two writes of a
// result.
TEST_F(JunitFile, KilledAtAnyMomentLeavesEveryResultReportedBefore) {
    static const std::regex console_line(R"(\ntest steady::(t\d+) \.\.\. ok(?=\n))");
    for (const std::size_t results : {1, 60, 120}) {
        const e2e::ScratchDirectory scratch;
        const KilledRun killed = run_killed_after(scratch, results);
        ASSERT_TRUE(killed.reached) << results << " results were never logged\n" << killed.out;
        EXPECT_EQ(junit_rejected(killed.document), std::nullopt) << results << "\n" << killed.document;
        EXPECT_TRUE(killed.document.ends_with("</testsuite></testsuites>\n")) << results << "\n" << killed.document;

        std::set<std::string> shown;
        for (std::sregex_iterator it(killed.out.begin(), killed.out.end(), console_line), end; it != end; ++it) {
            shown.insert((*it)[1].str() + " ok");
        }
        const std::vector<std::string> in_file = testcases_of(killed.document);
        const std::set<std::string> kept(in_file.begin(), in_file.end());
        EXPECT_EQ(kept.size(), in_file.size()) << "a testcase written twice\n" << killed.document;
        // Each result goes to the file before the log and the console.
        EXPECT_GE(kept.size(), results) << killed.document;
        for (const std::string& test : shown) EXPECT_EQ(kept.count(test), 1u) << test << " is not in the file";
        EXPECT_LE(kept.size(), shown.size() + 1) << killed.document;
        const std::string tests = suite_count(killed.document, "tests");
        EXPECT_TRUE(tests == std::to_string(kept.size()) || tests == std::to_string(kept.size() - 1))
            << tests << " for " << kept.size() << " testcases";
        EXPECT_EQ(suite_count(killed.document, "failures"), "0");
        if (results == 120) {
            EXPECT_EQ(kept.size(), 120u);
            EXPECT_EQ(tests, "120");
        }
    }
}

}  // namespace
