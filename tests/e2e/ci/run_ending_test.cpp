// Runs that do not finish on their own still leave complete documents: a run
// ended by SIGTERM, SIGINT or SIGHUP (how CI runners end a job out of time)
// and a run in which a test hangs past PROCTOR_HANG_TIMEOUT. The JUnit file,
// the log and a JSON report hold every result taken in before, and the tests
// that were running fail with what ended the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#endif

#include <proctor/testing/external_validator.hpp>
#include <proctor_shared/path_text.hpp>

#include "e2e_process.hpp"
#include "hostile_run.hpp"
#include "intake/child_process.hpp"

namespace {

using hostile::junit_rejected;

// What --logfile writes on standard error, as it always has (no line feed).
const std::string logfile_warning = "warning: `--logfile` is deprecated";

// Test name and outcome of every testcase of a JUnit document, in document order.
std::vector<std::string> ending_testcases(const std::string& document) {
    std::vector<std::string> found;
    for (const hostile::JunitTestcase& testcase : hostile::junit_testcases(document)) {
        found.push_back(testcase.classname + "::" + testcase.name + " " + testcase.outcome);
    }
    return found;
}

#ifndef _WIN32
std::string suite_opening(const std::string& document) {
    const std::size_t start = document.find("<testsuite ");
    return start == std::string::npos ? "" : document.substr(start, document.find('>', start) - start);
}
#endif

// What each JUnit reader that is not ours and is installed makes of the
// document holds every one of `expected_lines` (see junitparser_reading).
void expect_read_by_other_readers(const std::string& document, const std::vector<std::string>& expected_lines,
                                  const std::string& shown) {
    for (const auto& reading :
         {proctor::testing::junitparser_reading(document), proctor::testing::junit2json_reading(document)}) {
        if (!reading.text) continue;
        for (const std::string& line : expected_lines) {
            EXPECT_NE(reading.text->find(line + "\n"), std::string::npos)
                << shown << ", read by " << reading.reader << ": no line " << line << "\n" << *reading.text;
        }
    }
}

std::string last_line(const std::string& text) {
    const std::vector<std::string> lines = e2e::lines_of(text);
    return lines.empty() ? "" : lines.back();
}

// The documents of one run of the JUnit fixture.
struct EndedRun {
    e2e::ProgramRun run;
    std::string junit;
    std::string log;
    bool reached = true;  // the log held the lines waited for before the signal
};

class RunEnding : public ::testing::Test {
protected:
    e2e::ScratchDirectory scratch;
    const std::filesystem::path junit_path = scratch.path() / "report.xml";
    const std::filesystem::path log_path = scratch.path() / "run.log";

    std::vector<std::string> with_log(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"--logfile", proctor::path_to_utf8(log_path)});
        return arguments;
    }
    e2e::EnvironmentEntries environment(const e2e::EnvironmentEntries& more) const {
        e2e::EnvironmentEntries variables = e2e::with(e2e::minimal_environment(intake::system_temporary_directory()),
                                                      e2e::unstable);
        intake::set_environment_entry(variables, "PROCTOR_JUNIT_FILE", proctor::path_to_utf8(junit_path));
        return e2e::with(variables, more);
    }
    std::size_t lines_logged() const {
        const std::string logged = std::filesystem::exists(log_path) ? e2e::file_bytes(log_path) : "";
        return static_cast<std::size_t>(std::count(logged.begin(), logged.end(), '\n'));
    }

#ifndef _WIN32
    // Sends `signal` once the log holds `results` lines.
    EndedRun signalled_after(const std::vector<std::string>& arguments, std::size_t results, int signal) const {
        EndedRun ended;
        auto started = intake::start_child(intake::ChildLaunch{proctor::path_to_utf8(JUNIT_FILE_FIXTURE_PATH),
                                                               with_log(arguments), environment({})});
        if (!started) {
            ADD_FAILURE() << "cannot start the fixture: " << started.error().debug_rendering();
            return ended;
        }
        intake::StartedChild& child = started.value();
        child.input.close();
        std::thread out_reader([&] { child.output.read_to_end(ended.run.out); });
        std::thread err_reader([&] { child.error.read_to_end(ended.run.err); });
        // A guard against a hang, not a measure of speed.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (lines_logged() < results && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ended.reached = lines_logged() >= results;
        ::kill(static_cast<pid_t>(child.process.id()), signal);
        out_reader.join();
        err_reader.join();
        auto waited = child.process.wait();
        if (waited) {
            ended.run.status = waited.value();
        } else {
            ADD_FAILURE() << "cannot wait for the fixture: " << waited.error().debug_rendering();
        }
        ended.junit = e2e::file_bytes(junit_path);
        ended.log = e2e::file_bytes(log_path);
        return ended;
    }
#endif
};

#ifndef _WIN32
// The `steady::` tests on two threads, signalled once the 120 quick results
// are in and the last test waits: the file holds those 120 and the waiting
// test failed with the signal's name; the log and a JSON report end the same
// way; the pretty console says nothing more; the process ends by the signal.
TEST_F(RunEnding, SignalCompletesTheJunitFileTheLogAndTheJsonReport) {
    struct SignalCase {
        int signal;
        std::string name;
        std::string format;
    };
    const SignalCase cases[] = {{SIGTERM, "SIGTERM", "pretty"}, {SIGTERM, "SIGTERM", "json"},
                                {SIGINT, "SIGINT", "pretty"},   {SIGHUP, "SIGHUP", "json"}};
    for (const SignalCase& c : cases) {
        std::filesystem::remove(log_path);
        const std::string message = "the run was ended by " + c.name + " while the test ran";
        const EndedRun ended = signalled_after(
            {"-Z", "unstable-options", "--format", c.format, "--test-threads", "2", "steady::"}, 120, c.signal);
        const std::string shown = c.name + " " + c.format;
        ASSERT_TRUE(ended.reached) << shown << ": 120 results were never logged\n" << ended.run.combined();
        EXPECT_EQ(ended.run.status, intake::ExitStatus::killed_by_signal(c.signal)) << shown;

        EXPECT_EQ(junit_rejected(ended.junit), std::nullopt) << shown << "\n" << ended.junit;
        const std::vector<std::string> testcases = ending_testcases(ended.junit);
        ASSERT_EQ(testcases.size(), 121u) << shown << "\n" << ended.junit;
        EXPECT_EQ(std::count(testcases.begin(), testcases.end(), "steady::zz_waits_a_minute failure interrupt"), 1)
            << shown << "\n" << ended.junit;
        EXPECT_NE(suite_opening(ended.junit).find("errors=\"0\" failures=\"1\" tests=\"121\" skipped=\"0\""),
                  std::string::npos)
            << shown << "\n" << suite_opening(ended.junit);
        EXPECT_NE(ended.junit.find("<failure message=\"" + message + "\" type=\"interrupt\"/>"), std::string::npos)
            << shown << "\n" << ended.junit;

        expect_read_by_other_readers(ended.junit,
                                     {"suite tests=121 failures=1 errors=0 skipped=0 time>0 timestamp=yes",
                                      "case steady zz_waits_a_minute time>0",
                                      "  failure type=interrupt message=\"" + message + "\""},
                                     shown);

        EXPECT_EQ(last_line(ended.log), "failed: " + message + " steady::zz_waits_a_minute") << shown;
        EXPECT_EQ(std::count(ended.log.begin(), ended.log.end(), '\n'), 121) << shown << "\n" << ended.log;
        if (c.format == "json") {
            EXPECT_EQ(proctor::testing::json_lines_rejected(ended.run.out), std::nullopt) << shown << ended.run.out;
            EXPECT_NE(ended.run.out.find("{ \"type\": \"test\", \"name\": \"steady::zz_waits_a_minute\", \"event\": "
                                         "\"failed\", \"message\": \"" + message + "\" }\n"),
                      std::string::npos)
                << shown << "\n" << ended.run.out;
            EXPECT_EQ(last_line(ended.run.out).rfind("{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": 120, "
                                                     "\"failed\": 1, \"ignored\": 0, \"measured\": 0, ",
                                                     0),
                      0u)
                << shown << "\n" << ended.run.out;
        } else {
            EXPECT_EQ(ended.run.out.find("FAILED"), std::string::npos) << shown << "\n" << ended.run.out;
            EXPECT_EQ(ended.run.out.find("test result:"), std::string::npos) << shown << "\n" << ended.run.out;
        }
        EXPECT_EQ(ended.run.err, logfile_warning) << shown;
    }
}
#endif

// A test that waits a minute under PROCTOR_HANG_TIMEOUT=2: it fails as hung
// with what it printed, the test running beside it as ended by the limit, the
// test not yet started is not run, every document is complete, standard
// error names the hung test, and the status is 101. With one test thread the
// coordinating thread, which waits for the hung test, must not keep the run
// from ending.
TEST_F(RunEnding, HangLimitEndsTheRunWithCompleteDocuments) {
    struct HangCase {
        std::string threads;
        std::string format;
        std::vector<std::string> testcases;
    };
    const HangCase cases[] = {
        {"2", "pretty", {"hang::a_passes ok", "hang::b_waits_a_minute failure hang", "hang::c_waits_beside failure hang"}},
        {"2", "json", {"hang::a_passes ok", "hang::b_waits_a_minute failure hang", "hang::c_waits_beside failure hang"}},
        {"1", "pretty", {"hang::a_passes ok", "hang::b_waits_a_minute failure hang"}},
    };
    for (const HangCase& c : cases) {
        const std::string shown = c.threads + " threads, " + c.format;
        const auto started = std::chrono::steady_clock::now();
        const e2e::ProgramRun run = e2e::run_program(
            JUNIT_FILE_FIXTURE_PATH,
            with_log({"-Z", "unstable-options", "--format", c.format, "--test-threads", c.threads, "hang::"}),
            environment({{"PROCTOR_HANG_TIMEOUT", "2"}}));
        // For a person reading the log: the limit plus the ending's own time.
        std::cout << shown << ": the run ended after "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s\n";
        EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << shown << "\n" << run.combined();

        const bool beside = c.threads == "2";
        std::string notice = "error: test `hang::b_waits_a_minute` was still running after 2 s (hang limit)";
        if (beside) notice += "; other tests running: hang::c_waits_beside";
        EXPECT_EQ(run.err, logfile_warning + notice + "\n") << shown;

        const std::string junit = e2e::file_bytes(junit_path);
        EXPECT_EQ(junit_rejected(junit), std::nullopt) << shown << "\n" << junit;
        EXPECT_EQ(ending_testcases(junit), c.testcases) << shown << "\n" << junit;
        EXPECT_NE(junit.find("<failure message=\"the test was still running after 2 s (hang limit)\" type=\"hang\"/>"
                             "<system-out><![CDATA[waiting for a minute]]>"),
                  std::string::npos)
            << shown << "\n" << junit;
        if (beside) {
            EXPECT_NE(junit.find("<failure message=\"the run was ended by the hang limit while the test ran\" "
                                 "type=\"hang\"/><system-out><![CDATA[waiting beside]]>"),
                      std::string::npos)
                << shown << "\n" << junit;
        }
        EXPECT_NE(junit.find("</testsuite></testsuites>\n"), std::string::npos) << shown << "\n" << junit;
        std::vector<std::string> read = {
            "suite tests=" + std::string(beside ? "3" : "2") + " failures=" + (beside ? "2" : "1") +
                " errors=0 skipped=0 time>0 timestamp=yes",
            "case hang b_waits_a_minute time>0",
            "  failure type=hang message=\"the test was still running after 2 s (hang limit)\""};
        if (beside) read.push_back("  failure type=hang message=\"the run was ended by the hang limit while the test ran\"");
        expect_read_by_other_readers(junit, read, shown);

        std::vector<std::string> log_ending = {"ok hang::a_passes",
                                               "failed: the test was still running after 2 s (hang limit) "
                                               "hang::b_waits_a_minute"};
        if (beside) log_ending.push_back("failed: the run was ended by the hang limit while the test ran "
                                         "hang::c_waits_beside");
        const std::vector<std::string> logged = e2e::lines_of(e2e::file_bytes(log_path));
        EXPECT_EQ(logged, log_ending) << shown;

        if (c.format == "json") {
            EXPECT_EQ(proctor::testing::json_lines_rejected(run.out), std::nullopt) << shown << run.out;
            EXPECT_EQ(last_line(run.out).rfind("{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": 1, "
                                               "\"failed\": 2, ",
                                               0),
                      0u)
                << shown << "\n" << run.out;
        } else {
            EXPECT_NE(run.out.find("test result: FAILED. 1 passed; " + std::string(beside ? "2" : "1") + " failed;"),
                      std::string::npos)
                << shown << "\n" << run.out;
            EXPECT_NE(run.out.find("---- hang::b_waits_a_minute stdout ----\nwaiting for a minute\n"),
                      std::string::npos)
                << shown << "\n" << run.out;
        }
    }
}

// A value that is not a number of seconds stops the program before any test runs.
TEST_F(RunEnding, BadHangLimitStopsWith101NamingTheVariable) {
    for (const std::string value : {"0", "two", "1.5"}) {
        const e2e::ProgramRun run = e2e::run_program(JUNIT_FILE_FIXTURE_PATH, {"hang::a_passes"},
                                                     environment({{"PROCTOR_HANG_TIMEOUT", value}}));
        EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << value;
        EXPECT_EQ(run.out, "") << value;
        EXPECT_NE(run.err.find("PROCTOR_HANG_TIMEOUT is `" + value + "`, should be a whole number of seconds"),
                  std::string::npos)
            << value << "\n" << run.err;
    }
}

}  // namespace
