// End-to-end tests of runs whose tests end the process or write around the
// capture: the hostile fixture runs as a child in each report format, and the
// exit status, standard output and error, the log file and the documents
// (read by real parsers) are checked. Thread ids, the lines and columns of
// fail() calls and run times are normalised. What a whole run prints is kept
// in golden files (golden/, see golden_file.hpp): run with
// PROCTOR_UPDATE_GOLDEN=1 to rewrite them. The words for a crash and a
// thread's end differ by platform; the files hold a marker for each.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <proctor/testing/external_validator.hpp>
#include <proctor/testing/scoped_current_directory.hpp>

#include "e2e_process.hpp"
#include "golden_file.hpp"
#include "hostile_run.hpp"

namespace {

using namespace hostile;
using proctor::testing::tool_installed;

const e2e::GoldenFiles golden(GOLDEN_DIRECTORY, "hostile_");

// How many entries the fixture registers, as its listing counts them.
std::size_t registry_size() {
    static const std::size_t count = e2e::listed_entry_count(run_hostile({"--list"}).out);
    return count;
}

// "N filtered out" of a run of `run_count` of the fixture's entries.
std::string filtered_out(std::size_t run_count) {
    return std::to_string(registry_size() - run_count) + " filtered out";
}

// The arguments of a run in `format` of exactly `tests`, one at a time, with a log.
std::vector<std::string> arguments_for(const std::string& format, const std::vector<std::string>& tests,
                                       const std::filesystem::path& log) {
    std::vector<std::string> arguments = {"-Z",     "unstable-options", "--format", format, "--test-threads", "1",
                                          "--logfile", log.string(), "--exact"};
    arguments.insert(arguments.end(), tests.begin(), tests.end());
    return arguments;
}

// Standard error without the warning that --logfile gives (it ends in no line feed).
std::string error_text(const e2e::ProgramRun& run) {
    const std::string warning = "warning: `--logfile` is deprecated";
    return run.err.starts_with(warning) ? run.err.substr(warning.size()) : run.err;
}

// Standard error of a crashed run: the harness's notice, and in a sanitizer
// build whatever the sanitizer reports after it.
std::string crash_error_text(const e2e::ProgramRun& run, const std::string& notice) {
    const std::string text = error_text(run);
    return sanitized && text.starts_with(notice) ? notice : text;
}

std::string normalized(const std::string& text) {
    static const std::regex exec_time(R"("exec_time": [0-9.]+)");
    return std::regex_replace(e2e::without_run_details(text), exec_time, "\"exec_time\": T");
}

// How ending the calling thread is named on this platform.
#ifdef _WIN32
const std::string thread_end_call = "ExitThread()";
#else
const std::string thread_end_call = "pthread_exit()";
#endif

// `text` with every `words` replaced by `marker`.
std::string marked(std::string text, const std::string& words, const std::string& marker) {
    for (std::size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + marker.size())) {
        text.replace(at, words.size(), marker);
    }
    return text;
}

// A normalised whole run of `run_count` entries as its golden file holds it:
// the count of filtered-out entries becomes "{the rest}" when it is what the
// run left of the fixture (any other count stays, and shows in a diff), and
// the platform's words for a crash and a thread's end become markers.
std::string golden_text(const std::string& text, std::size_t run_count) {
    const std::string rest = std::to_string(registry_size() - run_count);
    std::string result = marked(normalized(text), "; " + rest + " filtered out;", "; {the rest} filtered out;");
    result = marked(result, "\"filtered_out\": " + rest + ",", "\"filtered_out\": {the rest},");
    return marked(marked(result, segfault.what, "{segfault}"), thread_end_call, "{thread exit}");
}

// The verdict of a real parser (python3) on the JSON lines where it is
// installed; where it is not (under Wine) the exact bytes the tests check
// beside it stand alone. junit_rejected is the JUnit schema's counterpart.
std::optional<std::string> json_rejected(std::string_view text) {
    if (!tool_installed("python3")) return std::nullopt;
    return proctor::testing::json_lines_rejected(text);
}

const std::string segfault_notice = "error: test `segfaults` crashed the process: " + segfault.what + "\n";

class HostileRun : public ::testing::Test {
protected:
    e2e::ScratchDirectory scratch;
    const std::filesystem::path log = scratch.path() / "run.log";
};

// A crash after an ordinary failure: the console names the crashed test, shows
// its captured output and keeps the failure collected before.
TEST_F(HostileRun, CrashInAConsoleRunFinishesTheReport) {
    const e2e::ProgramRun run = run_hostile(arguments_for("pretty", {"a_plain_failure", segfault.test}, log), unstable);
    expect_crash_status(run.status, segfault);
    EXPECT_TRUE(golden.matches("crash_console", golden_text(run.out, 2)));
    EXPECT_EQ(crash_error_text(run, segfault_notice), segfault_notice);
    EXPECT_EQ(e2e::file_bytes(log),
              "failed a_plain_failure\nfailed: the test crashed the process: " + segfault.what + " segfaults\n");

    const e2e::ProgramRun terse = run_hostile(arguments_for("terse", {"a_plain_failure", segfault.test}, log), unstable);
    expect_crash_status(terse.status, segfault);
    EXPECT_NE(terse.out.find("\nrunning 2 tests\na_plain_failure --- FAILED\nsegfaults --- FAILED\n\nfailures:\n"),
              std::string::npos)
        << terse.out;
    EXPECT_NE(normalized(terse.out).find("test result: FAILED. 0 passed; 2 failed;"), std::string::npos) << terse.out;
}

TEST_F(HostileRun, CrashInAJsonRunEndsTheEventStream) {
    const e2e::ProgramRun run = run_hostile(arguments_for("json", {"a_plain_failure", segfault.test}, log), unstable);
    expect_crash_status(run.status, segfault);
    EXPECT_EQ(json_rejected(run.out), std::nullopt) << run.out;
    EXPECT_TRUE(golden.matches("crash_json", golden_text(run.out, 2)));
    EXPECT_EQ(crash_error_text(run, segfault_notice), segfault_notice);
    EXPECT_EQ(e2e::file_bytes(log),
              "failed a_plain_failure\nfailed: the test crashed the process: " + segfault.what + " segfaults\n");
}

TEST_F(HostileRun, CrashInAJunitRunLeavesAValidDocumentNamingTheTest) {
    const e2e::ProgramRun run = run_hostile(arguments_for("junit", {"a_plain_failure", segfault.test}, log), unstable);
    expect_crash_status(run.status, segfault);
    EXPECT_EQ(junit_rejected(run.out), std::nullopt) << run.out;
    EXPECT_TRUE(golden.matches("crash_junit", golden_text(run.out, 2)));
    EXPECT_EQ(crash_error_text(run, segfault_notice), segfault_notice);
}

// Each kind of crash, in the document that is hardest to keep whole.
TEST_F(HostileRun, EveryKindOfCrashIsReported) {
    for (const Crash& crash : {segfault, abort_call, stack_overflow}) {
        const e2e::ProgramRun run = run_hostile(arguments_for("junit", {"a_plain_failure", crash.test}, log), unstable);
        expect_crash_status(run.status, crash);
        EXPECT_EQ(junit_rejected(run.out), std::nullopt) << run.out;
        const std::string by_the_test = "the test crashed the process: " + crash.what;
        const bool test_known = run.out.find(by_the_test) != std::string::npos;
        EXPECT_TRUE(test_known || crash.test_may_be_unknown) << run.out;
        const std::string message = test_known ? by_the_test : "the process crashed while the test ran: " + crash.what;
        const std::string notice = test_known ? "error: test `" + crash.test + "` crashed the process: " + crash.what + "\n"
                                              : "error: the process crashed during the run: " + crash.what +
                                                    "; tests running: " + crash.test + "\n";

        EXPECT_NE(run.out.find("<testcase classname=\"suite\" name=\"" + crash.test + "\" time=\"0\"><failure message=\"" +
                               message + "\" type=\"crash\"/><system-out><![CDATA[" +
                               crash.printed.substr(0, crash.printed.size() - 1) + "]]>"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("errors=\"0\" failures=\"2\" tests=\"2\" skipped=\"0\" ><testcase classname=\"suite\" "
                               "name=\"a_plain_failure\" time=\"0\"><failure type=\"assert\"/>"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(crash_error_text(run, notice), notice);
        EXPECT_EQ(e2e::file_bytes(log), "failed a_plain_failure\nfailed: " + message + " " + crash.test + "\n");
    }
}

// The test that was running beside the crash fails too, with its own output.
TEST_F(HostileRun, CrashBesideARunningTestNamesBoth) {
    const e2e::ProgramRun run = run_hostile(
        {"-Z", "unstable-options", "--format", "json", "--test-threads", "2", "--exact", "partner_sleeps",
         "segfaults_beside_partner"},
        unstable);
    expect_crash_status(run.status, segfault);
    EXPECT_EQ(json_rejected(run.out), std::nullopt) << run.out;
    EXPECT_TRUE(golden.matches("crash_beside_a_partner", golden_text(run.out, 2)));
    const std::string notice = "error: test `segfaults_beside_partner` crashed the process: " + segfault.what +
                               "; other tests running: partner_sleeps\n";
    EXPECT_EQ(crash_error_text(run, notice), notice);
}

struct EarlyExit {
    std::string test;
    std::string printed;
    std::string call;
};

// exit() or quick_exit() from a test, or from a thread it started, never ends
// a run with the status it gives: the report is finished and the status is 101.
TEST_F(HostileRun, PrematureExitFinishesTheReportAndEndsWith101) {
    std::vector<EarlyExit> exits = {{"exits_zero", "printed before exit\n", "exit()"},
                                    {"exits_from_a_spawned_thread", "printed before the helper exits\n", "exit()"}};
#if !defined(_WIN32) || defined(_UCRT)
    // MinGW-w64's msvcrt runtime has no quick_exit(); its UCRT has.
    exits.push_back({"quick_exits_zero", "printed before quick_exit\n", "quick_exit()"});
#endif
    for (const EarlyExit& early : exits) {
        const std::string message = "the test ended the process early: " + early.call + " was called (premature exit)";
        const std::vector<std::string> tests = {"a_plain_failure", early.test};

        const e2e::ProgramRun pretty = run_hostile(arguments_for("pretty", tests, log), unstable);
        EXPECT_EQ(pretty.status, intake::ExitStatus::exited(101)) << early.test;
        EXPECT_NE(pretty.out.find("test " + early.test + " ... FAILED\n"), std::string::npos) << pretty.out;
        EXPECT_NE(pretty.out.find("---- " + early.test + " stdout ----\n" + early.printed + "note: " + message + "\n"),
                  std::string::npos)
            << pretty.out;
        EXPECT_TRUE(normalized(pretty.out).ends_with("\ntest result: FAILED. 0 passed; 2 failed; 0 ignored; 0 measured; " +
                                                     filtered_out(2) + "; finished in X.XXs\n\n"))
            << pretty.out;
        EXPECT_EQ(error_text(pretty), "error: test `" + early.test + "` ended the process early: " + early.call +
                                  " was called (premature exit)\n");
        EXPECT_EQ(e2e::file_bytes(log), "failed a_plain_failure\nfailed: " + message + " " + early.test + "\n");

        const e2e::ProgramRun terse = run_hostile(arguments_for("terse", tests, log), unstable);
        EXPECT_EQ(terse.status, intake::ExitStatus::exited(101)) << early.test;
        EXPECT_NE(terse.out.find(early.test + " --- FAILED\n"), std::string::npos) << terse.out;

        const e2e::ProgramRun json = run_hostile(arguments_for("json", tests, log), unstable);
        EXPECT_EQ(json.status, intake::ExitStatus::exited(101)) << early.test;
        EXPECT_EQ(json_rejected(json.out), std::nullopt) << json.out;
        EXPECT_NE(json.out.find("{ \"type\": \"test\", \"name\": \"" + early.test + "\", \"event\": \"failed\", "
                                "\"stdout\": \"" + early.printed.substr(0, early.printed.size() - 1) +
                                "\\n\", \"message\": \"" + message + "\" }\n"),
                  std::string::npos)
            << json.out;
        EXPECT_NE(json.out.find("{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": 0, \"failed\": 2,"),
                  std::string::npos)
            << json.out;

        const e2e::ProgramRun junit = run_hostile(arguments_for("junit", tests, log), unstable);
        EXPECT_EQ(junit.status, intake::ExitStatus::exited(101)) << early.test;
        EXPECT_EQ(junit_rejected(junit.out), std::nullopt) << junit.out;
        EXPECT_NE(junit.out.find("name=\"" + early.test + "\" time=\"0\"><failure message=\"" + message +
                                 "\" type=\"exit\"/>"),
                  std::string::npos)
            << junit.out;
    }
}

// A benchmark runs on the coordinating thread; exit() there is a premature
// exit too, and so is ending that thread, after which no result could come.
TEST_F(HostileRun, ExitOnTheCoordinatingThreadIsAPrematureExit) {
    for (const auto& [benchmark, ending] :
         {std::pair<std::string, std::string>{"bench_exits", "exit()"},
          std::pair<std::string, std::string>{"bench_ends_its_thread", thread_end_call}}) {
        const e2e::ProgramRun run = run_hostile({"--bench", "--exact", benchmark});
        EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << benchmark;
        EXPECT_TRUE(golden.matches(benchmark, golden_text(run.out, 1)));
        EXPECT_EQ(error_text(run),
                  "error: test `" + benchmark + "` ended the process early: " + ending + " was called (premature exit)\n");
    }
}

// The file a runner names is created at the start and removed on every normal
// end, so that it is left behind exactly by the ends the harness cannot see
// (_exit()) or cannot finish normally (a premature exit, a crash).
TEST_F(HostileRun, PrematureExitFileIsLeftOnlyByAnEarlyEnd) {
    struct Case {
        std::vector<std::string> arguments;
        intake::ExitStatus status;
        bool left;
    };
    const Case cases[] = {
        {{"--help"}, intake::ExitStatus::exited(0), false},
        {{"--list"}, intake::ExitStatus::exited(0), false},
        {{"--frobnicate"}, intake::ExitStatus::exited(101), false},
        {{"--exact", "passes"}, intake::ExitStatus::exited(0), false},
        {{"--exact", "a_plain_failure"}, intake::ExitStatus::exited(101), false},
        {{"--exact", "exits_zero"}, intake::ExitStatus::exited(101), true},
        // _exit() cannot be seen by the process: the status is what the test gave.
        {{"--exact", "underscore_exits_zero"}, intake::ExitStatus::exited(0), true},
        {{"--exact", "segfaults"}, segfault.status, true},
    };
    const std::filesystem::path marker = scratch.path() / "premature";
    for (const Case& c : cases) {
        std::filesystem::remove(marker);
        const e2e::ProgramRun run = run_hostile(c.arguments, {{"TEST_PREMATURE_EXIT_FILE", marker.string()}});
        if (c.arguments.back() == segfault.test) {
            expect_crash_status(run.status, segfault);
        } else {
            EXPECT_EQ(run.status, c.status) << c.arguments.back();
        }
        EXPECT_EQ(std::filesystem::exists(marker), c.left) << c.arguments.back();
    }
    // An empty value names no file.
    EXPECT_EQ(run_hostile({"--exact", "passes"}, {{"TEST_PREMATURE_EXIT_FILE", ""}}).status,
              intake::ExitStatus::exited(0));
}

TEST_F(HostileRun, PrematureExitFileThatCannotBeCreatedStopsTheProgram) {
    const std::string missing = (scratch.path() / "missing" / "premature").string();
    const e2e::ProgramRun run = run_hostile({"--exact", "passes"}, {{"TEST_PREMATURE_EXIT_FILE", missing}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.out, "");
    const std::string err = normalized(run.err);
    EXPECT_EQ(err.rfind("\nthread 'main' (ID) panicked at harness/run/premature_exit_file.cpp:L:C:\n"
                        "TEST_PREMATURE_EXIT_FILE is `" + missing + "`, which cannot be created: ",
                        0),
              0u)
        << run.err;
}

// printf, write(1, ...), a child process and a thread of the test's own all
// write around the capture; with JSON or JUnit that lands on standard error.
TEST_F(HostileRun, StrayOutputLeavesMachineDocumentsWhole) {
    const std::vector<std::string> tests = {"passes", "prints_around_capture"};
    const e2e::ProgramRun json = run_hostile(arguments_for("json", tests, log), unstable);
    EXPECT_EQ(json.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(json_rejected(json.out), std::nullopt) << json.out;
    EXPECT_EQ(json.out.find("stray"), std::string::npos) << json.out;

    const e2e::ProgramRun junit = run_hostile(arguments_for("junit", tests, log), unstable);
    EXPECT_EQ(junit.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(junit_rejected(junit.out), std::nullopt) << junit.out;
    EXPECT_EQ(junit.out.find("stray"), std::string::npos) << junit.out;

    // The console formats keep all of standard output as it was.
    const e2e::ProgramRun pretty = run_hostile(arguments_for("pretty", tests, log), unstable);
    EXPECT_EQ(pretty.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(error_text(pretty), "");

    for (const e2e::ProgramRun* run : {&json, &junit}) {
        EXPECT_NE(error_text(*run).find("stray printf\nstray write\nstray child"), std::string::npos) << error_text(*run);
        EXPECT_NE(error_text(*run).find("stray thread\n"), std::string::npos) << error_text(*run);
    }
    EXPECT_NE(pretty.out.find("stray printf\nstray write\nstray child"), std::string::npos) << pretty.out;
    EXPECT_NE(pretty.out.find("stray thread\n"), std::string::npos) << pretty.out;
}

TEST_F(HostileRun, ChildForkedByATestEndsWithItsOwnStatusAndLeavesTheReportAlone) {
    if (auto reason = e2e::not_on_windows("Windows has no fork()")) GTEST_SKIP() << *reason;
    // The child of a threaded process holds memory that only the parent's other
    // threads reach, which a leak checker in the child would report.
    const e2e::ProgramRun run = run_hostile(arguments_for("json", {"forks_a_child_that_exits", "passes"}, log),
                                            {{"PROCTOR_UNSTABLE", "1"}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(json_rejected(run.out), std::nullopt) << run.out;
    EXPECT_EQ(run.out.find("\"event\": \"failed\""), std::string::npos) << run.out;
    EXPECT_EQ(error_text(run), "");
    EXPECT_EQ(e2e::file_bytes(log), "ok forks_a_child_that_exits\nok passes\n");
}

// A test that points descriptor 1 at a file and back, or closes it and opens a
// file in its place, takes no line of the report and does not break it: the
// report goes to the harness's own duplicate of standard output.
TEST_F(HostileRun, DescriptorGamesOfATestLeaveTheReportAlone) {
    for (const std::string format : {"pretty", "terse", "json", "junit"}) {
        const e2e::ProgramRun redirected = run_hostile(
            arguments_for(format, {"stdout_redirected_by_one_test", "stdout_restored_by_the_next"}, log), unstable);
        EXPECT_EQ(redirected.status, intake::ExitStatus::exited(0)) << format << "\n" << redirected.combined();
        EXPECT_EQ(e2e::file_bytes(log), "ok stdout_redirected_by_one_test\nok stdout_restored_by_the_next\n");

        const e2e::ProgramRun closed =
            run_hostile(arguments_for(format, {"closes_stdout_and_opens_a_file", "passes"}, log), unstable);
        EXPECT_EQ(closed.status, intake::ExitStatus::exited(0)) << format << "\n" << closed.combined();
        EXPECT_EQ(error_text(closed), "") << format;
        EXPECT_EQ(e2e::file_bytes(log), "ok closes_stdout_and_opens_a_file\nok passes\n");

        if (format == "pretty" || format == "terse") {
            EXPECT_TRUE(golden.matches("descriptors_redirected_" + format, golden_text(redirected.out, 2)));
            EXPECT_TRUE(golden.matches("descriptors_closed_" + format, golden_text(closed.out, 2)));
        } else if (format == "json") {
            EXPECT_EQ(json_rejected(closed.out), std::nullopt) << closed.out;
        } else {
            EXPECT_EQ(junit_rejected(closed.out), std::nullopt) << closed.out;
        }
    }
}

// The harness catches SIGPIPE for its own writes; a program a test starts gets
// the default action, as it would outside the harness.
TEST_F(HostileRun, ChildrenOfATestSeeTheDefaultSigpipe) {
    if (auto reason = e2e::not_on_windows("Windows has no SIGPIPE")) GTEST_SKIP() << *reason;
    const e2e::ProgramRun run = run_hostile({"--exact", "child_sees_the_default_sigpipe"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
}

#ifndef _WIN32
// Runs the fixture with standard output on a pipe whose reading end is closed
// before it starts; answers its status and standard error.
e2e::ProgramRun run_with_standard_output_unread(const std::vector<std::string>& arguments) {
    e2e::ProgramRun run;
    int unread[2], error[2];
    if (pipe(unread) != 0 || pipe(error) != 0) {
        ADD_FAILURE() << "no pipes";
        return run;
    }
    close(unread[0]);
    std::vector<std::string> strings = {HOSTILE_FIXTURE_PATH};
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : strings) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (const auto& [name, value] : e2e::minimal_environment(intake::system_temporary_directory())) {
        variables.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, unread[1], 1);
    posix_spawn_file_actions_adddup2(&actions, error[1], 2);
    posix_spawn_file_actions_addclose(&actions, error[0]);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(unread[1]);
    close(error[1]);
    if (started != 0) {
        ADD_FAILURE() << "cannot start the fixture: " << started;
        close(error[0]);
        return run;
    }
    char buffer[4096];
    for (ssize_t got; (got = read(error[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0) run.err.append(buffer, static_cast<std::size_t>(got));
        if (got < 0 && errno != EINTR) break;
    }
    close(error[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFSIGNALED(status) ? intake::ExitStatus::killed_by_signal(WTERMSIG(status))
                                     : intake::ExitStatus::exited(static_cast<std::uint32_t>(WEXITSTATUS(status)));
    return run;
}
#endif

// The harness's first write to a pipe nobody reads fails: its own error and
// status 101, not the end by SIGPIPE.
TEST_F(HostileRun, BrokenPipeOnTheReportIsAnErrorOfTheHarness) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no SIGPIPE";
#else
    const e2e::ProgramRun run = run_with_standard_output_unread({"--exact", "passes"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "error: Broken pipe (os error 32)\n");
#endif
}

// Every path the harness is given names the same file after a test has
// changed directory: a passing run removes the premature-exit file it made.
TEST_F(HostileRun, RelativePathsHoldAfterATestChangesDirectory) {
    const std::filesystem::path work = scratch.directory("work");
    const proctor::testing::ScopedCurrentDirectory in_work(work);
    const e2e::ProgramRun run = run_hostile({"--logfile", "run.log", "--exact", "changes_directory"},
                                            {{"TEST_PREMATURE_EXIT_FILE", "premature"},
                                             {"TEST_SHARD_STATUS_FILE", "shard"},
                                             {"PROCTOR_JUNIT_FILE", "junit.xml"}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    EXPECT_FALSE(std::filesystem::exists(work / "premature"));
    EXPECT_TRUE(std::filesystem::exists(work / "shard"));
    EXPECT_EQ(e2e::file_bytes(work / "run.log"), "ok changes_directory\n");
    EXPECT_NE(e2e::file_bytes(work / "junit.xml").find("<testcase classname=\"suite\" name=\"changes_directory\""),
              std::string::npos);
    // Nothing landed where the test went.
    std::vector<std::filesystem::path> beside;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) beside.push_back(entry.path());
    EXPECT_EQ(beside, std::vector<std::filesystem::path>{work});
}

// No handler can run for a stack overflow on a thread without an alternate
// signal stack (a plain std::thread), so on Linux the process ends as the
// system ends it. What was reported before stays, and the premature-exit file
// tells a runner that the program did not end normally.
TEST_F(HostileRun, StackOverflowOnAPlainThreadKeepsWhatWasReportedBefore) {
    const std::filesystem::path marker = scratch.path() / "premature";
    const std::filesystem::path junit_file = scratch.path() / "junit.xml";
    const e2e::ProgramRun run =
        run_hostile(arguments_for("pretty", {"a_plain_failure", "overflows_the_stack_on_a_plain_thread"}, log),
                    e2e::with(unstable, {{"TEST_PREMATURE_EXIT_FILE", marker.string()},
                                         {"PROCTOR_JUNIT_FILE", junit_file.string()}}));
    EXPECT_FALSE(run.status.success());
    EXPECT_NE(run.status, intake::ExitStatus::exited(101));
#ifndef _WIN32
    if (!sanitized) {
        EXPECT_EQ(run.status, stack_overflow.status);
    }
#endif
    EXPECT_TRUE(run.out.starts_with("\nrunning 2 tests\ntest a_plain_failure ... FAILED\n")) << run.out;
    EXPECT_TRUE(e2e::file_bytes(log).starts_with("failed a_plain_failure\n")) << e2e::file_bytes(log);
    EXPECT_TRUE(std::filesystem::exists(marker));
    // The JUnit file is complete after every result: it holds the failure reported before.
    const std::string document = e2e::file_bytes(junit_file);
    EXPECT_EQ(junit_rejected(document), std::nullopt) << document;
    EXPECT_TRUE(document.ends_with("</testsuite></testsuites>\n")) << document;
    EXPECT_NE(document.find("name=\"a_plain_failure\" time="), std::string::npos) << document;
    EXPECT_NE(document.find("<failure "), std::string::npos) << document;
}

// What a spawn_thread thread writes after its test has ended goes to standard
// error, each line marked with the test's name.
TEST_F(HostileRun, LateOutputOfASpawnedThreadGoesToStandardError) {
    const e2e::ProgramRun run =
        run_hostile({"--test-threads", "1", "--exact", "spawns_a_late_printer", "waits_for_the_late_printer"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    std::string expected;
    for (int line = 1; line <= 20; ++line) {
        expected += "late output of test `spawns_a_late_printer`: late line " + std::to_string(line) + "\n";
    }
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(run.out.find("late line"), std::string::npos) << run.out;
}

TEST_F(HostileRun, StreamLeftFailedByATestDoesNotSilenceTheNext) {
    const e2e::ProgramRun run =
        run_hostile({"--test-threads", "1", "--show-output", "--exact", "breaks_cout", "prints_after_cout_broke"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    EXPECT_NE(run.out.find("---- prints_after_cout_broke stdout ----\nprinted after a broken stream\n"),
              std::string::npos)
        << run.out;
}

}  // namespace
