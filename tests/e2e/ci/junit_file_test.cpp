// The JUnit document written to the file PROCTOR_JUNIT_FILE or XML_OUTPUT_FILE
// names, beside the console report: the console is unchanged, the file holds
// the document the junit format writes and stays whole when tests print
// around the capture or crash the process; a path that cannot be created
// stops the program before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e_process.hpp"
#include "hostile_run.hpp"

namespace {

using namespace hostile;

class JunitFile : public ::testing::Test {
protected:
    e2e::ScratchDirectory scratch;
    const std::filesystem::path file = scratch.path() / "report.xml";
};

TEST_F(JunitFile, ConsoleUnchangedAndFileHoldsTheJunitDocument) {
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
        EXPECT_EQ(e2e::without_run_details(document), e2e::without_run_details(junit.out)) << variable;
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
    EXPECT_NE(document.find("<testcase classname=\"suite\" name=\"passes\" time=\"0\"/>"), std::string::npos)
        << document;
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

// A crash during a console run still leaves a whole document naming the test.
TEST_F(JunitFile, CrashLeavesACompleteDocument) {
    const e2e::ProgramRun run =
        run_hostile({"--test-threads", "1", "--exact", "a_plain_failure", "segfaults"}, {{"PROCTOR_JUNIT_FILE", file.string()}});
    expect_crash_status(run.status, segfault);
    EXPECT_NE(run.out.find("test result: FAILED. 0 passed; 2 failed;"), std::string::npos) << run.out;
    const std::string document = e2e::file_bytes(file);
    EXPECT_EQ(junit_rejected(document), std::nullopt) << document;
    EXPECT_NE(document.find("errors=\"0\" failures=\"2\" tests=\"2\" skipped=\"0\" >"), std::string::npos) << document;
    EXPECT_NE(document.find("name=\"segfaults\" time=\"0\"><failure message=\"the test crashed the process: "),
              std::string::npos)
        << document;
    EXPECT_TRUE(document.ends_with("</testsuites>\n")) << document;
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

}  // namespace
