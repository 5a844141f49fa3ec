// End-to-end tests of the run: the fixture program is started as a child and
// its exact output and exit status are checked. Run times, thread ids, the
// lines and columns of the fixture's tests and fail() calls, and benchmark
// figures are normalised. What a whole run prints is kept in golden files
// (golden/, see golden_file.hpp): run with PROCTOR_UPDATE_GOLDEN=1 to rewrite
// them. A count of filtered-out tests is checked against the fixture's own
// listing, so that a new fixture entry changes only the run of all of them.
#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "e2e_process.hpp"
#include "golden_file.hpp"

namespace {

const e2e::GoldenFiles golden(GOLDEN_DIRECTORY, "execution_");

e2e::ProgramRun run_fixture(const std::vector<std::string>& arguments, const e2e::EnvironmentEntries& variables = {}) {
    return e2e::run_with_variables(EXECUTION_FIXTURE_PATH, arguments, variables);
}

// The fixture with its standard output redirected by the shell, e.g. ">/dev/full".
e2e::ProgramRun run_fixture_with_stdout(const std::string& redirection, const std::vector<std::string>& arguments) {
    std::vector<std::string> shell_arguments = {"-c", "exec \"$0\" \"$@\" " + redirection, EXECUTION_FIXTURE_PATH};
    shell_arguments.insert(shell_arguments.end(), arguments.begin(), arguments.end());
    return e2e::run_with_variables("/bin/sh", shell_arguments);
}

// How many entries the fixture registers, as its listing counts them.
std::size_t fixture_entry_count() {
    static const std::size_t count = e2e::listed_entry_count(run_fixture({"--list"}).out);
    return count;
}

// "N filtered out" becomes "{the rest} filtered out" when N is what the run
// left of the fixture's entries; any other count stays, and shows in a diff.
std::string with_filtered_count_checked(std::string text) {
    static const std::regex running(R"(\nrunning (\d+) tests?\n)");
    static const std::regex filtered(R"(; (\d+) filtered out;)");
    std::smatch ran;
    std::smatch left;
    if (!std::regex_search(text, ran, running) || !std::regex_search(text, left, filtered)) return text;
    const std::size_t run_count = std::stoul(ran[1].str());
    if (run_count <= fixture_entry_count() && std::stoul(left[1].str()) == fixture_entry_count() - run_count) {
        text.replace(static_cast<std::size_t>(left.position(1)), static_cast<std::size_t>(left.length(1)),
                     "{the rest}");
    }
    return text;
}

// The run's details, the fixture's lines and columns, and the benchmark figures.
std::string normalized(const std::string& text) {
    static const std::regex fixture_location(R"(execution_fixture\.cpp:\d+:\d+)");
    static const std::regex bench_figures(R"(bench: +[\d,.]+ ns/iter \(\+/- [\d,.]+\)( = \d+ MB/s)?)");
    std::string result =
        std::regex_replace(e2e::without_run_details(text), fixture_location, "execution_fixture.cpp:L:C");
    return with_filtered_count_checked(std::regex_replace(result, bench_figures, "bench: N ns/iter"));
}

// The words that name how a thread or the process ended differ by platform;
// the golden files hold one marker for each.
std::string with_platform_words_marked(std::string text) {
#ifdef _WIN32
    const std::pair<std::string, std::string> words[] = {{"ExitThread()", "{thread exit}"},
                                                         {"abort() (SIGABRT)", "{abort}"}};
#else
    const std::pair<std::string, std::string> words[] = {{"pthread_exit()", "{thread exit}"},
                                                         {"signal SIGABRT (abort)", "{abort}"}};
#endif
    for (const auto& [word, marker] : words) {
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + marker.size())) {
            text.replace(at, word.size(), marker);
        }
    }
    return text;
}

TEST(Execution, OneThreadRunsTheWholeRegistryInOrder) {
    const e2e::ProgramRun run = run_fixture({"--test-threads", "1"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(golden.matches("whole_registry", normalized(run.out)));
}

// The expected failure above stopped first, so the note went into its (unshown) output.
TEST(Execution, NoteLineFollowsOnlyTheFirstReportOfTheProcess) {
    const e2e::ProgramRun run = run_fixture({"--test-threads", "1", "fails_"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_TRUE(golden.matches("two_failures", normalized(run.out)));
}

TEST(Execution, BacktraceVariableShowsABacktraceInsteadOfTheNote) {
    for (const std::string value : {"1", "full"}) {
        const e2e::ProgramRun run = run_fixture({"--test-threads", "1", "fails_"}, {{"PROCTOR_BACKTRACE", value}});
        EXPECT_EQ(run.out.find("note: run with"), std::string::npos) << run.out;
        const auto first = run.out.find("first failure\nstack backtrace:\n   0: ");
        ASSERT_NE(first, std::string::npos) << run.out;
        EXPECT_NE(run.out.find("second failure\nstack backtrace:\n   0: ", first), std::string::npos);
        if (!e2e::not_on_windows("a Windows executable keeps no symbol table to name the frames")) {
            EXPECT_NE(run.out.find(": proctor::fail("), std::string::npos);
        }
    }
    const e2e::ProgramRun off = run_fixture({"--test-threads", "1", "fails_first"}, {{"PROCTOR_BACKTRACE", "0"}});
    EXPECT_NE(off.out.find("first failure\n" + e2e::backtrace_note), std::string::npos) << off.out;
}

TEST(Execution, CaptureOnKeepsTheOutputOfTheTestAndItsThreads) {
    const e2e::ProgramRun run = run_fixture({"--test-threads", "2", "--show-output", "prints_from_thread"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(golden.matches("capture_on", normalized(run.out)));
}

TEST(Execution, CaptureOffWritesStraightToTheConsole) {
    const e2e::EnvironmentEntries no_variables;
    const e2e::EnvironmentEntries no_capture_variable = {{"PROCTOR_NOCAPTURE", "1"}};
    const std::pair<std::vector<std::string>, e2e::EnvironmentEntries> ways[] = {
        {{"--no-capture"}, no_variables},
        {{}, no_capture_variable},
    };
    for (const auto& [extra, variables] : ways) {
        std::vector<std::string> arguments = {"--test-threads", "2", "--show-output", "prints_from_thread"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const e2e::ProgramRun run = run_fixture(arguments, variables);
        EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
        EXPECT_EQ(run.err, "printed to standard error\n");
        EXPECT_TRUE(golden.matches("capture_off", normalized(run.out)));
    }
}

TEST(Execution, BenchModeWithoutTestIgnoresEveryTest) {
    const e2e::ProgramRun run =
        run_fixture({"--bench", "--test-threads", "2", "bench_sums", "passes", "ignored_with_"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    EXPECT_TRUE(golden.matches("bench_mode", normalized(run.out)));
}

TEST(Execution, BenchModeWithTestRunsTestsThenBenchmarks) {
    const e2e::ProgramRun run = run_fixture({"--bench", "--test", "--test-threads", "1", "bench_sums", "passes"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    EXPECT_TRUE(golden.matches("bench_mode_with_tests", normalized(run.out)));
    EXPECT_NE(run.out.find(" MB/s\n"), std::string::npos) << "the benchmark declares its bytes";
}

// fails_first fails at once while slow still runs; slow is abandoned.
TEST(Execution, FailFastWithTwoThreadsReportsNothingAfterTheFirstFailure) {
    const e2e::ProgramRun run = run_fixture(
        {"-Z", "unstable-options", "--fail-fast", "--test-threads", "2", "--include-ignored", "fails_first", "slow"},
        {{"PROCTOR_UNSTABLE", "1"}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_TRUE(golden.matches("fail_fast", normalized(run.out)));
}

// The fixture's hooks make a test count as running long after 500 ms; slow takes a second.
TEST(Execution, LongRunningTestIsAnnouncedOnceAndOnlyWithSeveralThreads) {
    const e2e::EnvironmentEntries short_warning = {{"EXECUTION_FIXTURE_HOOKS", "short-warning"}};
    const e2e::ProgramRun parallel =
        run_fixture({"--test-threads", "2", "--include-ignored", "--exact", "slow", "passes"}, short_warning);
    EXPECT_EQ(parallel.status, intake::ExitStatus::exited(0));
    EXPECT_TRUE(golden.matches("long_running", normalized(parallel.out)));
    const e2e::ProgramRun sequential =
        run_fixture({"--test-threads", "1", "--include-ignored", "--exact", "slow", "passes"}, short_warning);
    EXPECT_EQ(sequential.out.find("has been running"), std::string::npos) << sequential.out;
}

TEST(Execution, OneAndTwoThreadsGiveTheSameCounts) {
    const std::string one = normalized(run_fixture({"--test-threads", "1"}).out);
    const std::string two = normalized(run_fixture({"--test-threads", "2"}).out);
    ASSERT_NE(one.rfind("test result: FAILED. "), std::string::npos) << one;
    EXPECT_EQ(two.substr(two.rfind("test result: ")), one.substr(one.rfind("test result: ")));
}

TEST(Execution, ThreadCountVariable) {
    const e2e::ProgramRun malformed = run_fixture({"passes"}, {{"PROCTOR_TEST_THREADS", "abc"}});
    EXPECT_EQ(malformed.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(malformed.out, "");
    EXPECT_EQ(normalized(malformed.err),
              "\nthread 'main' (ID) panicked at harness/run/thread_count.cpp:L:C:\n"
              "PROCTOR_TEST_THREADS is `abc`, should be a positive integer.\n" +
                  e2e::backtrace_note);

    // Not read when the option is given, nor for a listing.
    EXPECT_EQ(run_fixture({"--test-threads", "2", "passes"}, {{"PROCTOR_TEST_THREADS", "abc"}}).status,
              intake::ExitStatus::exited(0));
    EXPECT_EQ(run_fixture({"--list"}, {{"PROCTOR_TEST_THREADS", "abc"}}).status, intake::ExitStatus::exited(0));

    // One thread from the variable: the pretty report writes each head as the test starts.
    const e2e::ProgramRun one = run_fixture({"--no-capture", "prints_from_thread"}, {{"PROCTOR_TEST_THREADS", "+1"}});
    EXPECT_NE(one.out.find("test prints_from_thread ... printed by the test\n"), std::string::npos) << one.out;
}

TEST(Execution, ThreadLimitRunsTestsOnTheMainThread) {
    const e2e::ProgramRun run =
        run_fixture({"--test-threads", "2", "fails_first", "passes"}, {{"EXECUTION_FIXTURE_HOOKS", "thread-limit"}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_NE(normalized(run.out).find("\nthread 'main' (ID) panicked at tests/e2e/execution/execution_fixture.cpp"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("test result: FAILED. 1 passed; 1 failed;"), std::string::npos) << run.out;
}

// The hook refuses a worker thread while two others run; the parallel tests
// wait for a refusal and fail on the thread that runs the tests.
TEST(Execution, ThreadLimitTakesInFinishedTestsAndStaysParallel) {
    const e2e::ProgramRun run = run_fixture({"--test-threads", "4", "--include-ignored", "parallel_"},
                                            {{"EXECUTION_FIXTURE_HOOKS", "two-threads"}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("test result: ok. 4 passed; 0 failed;"), std::string::npos) << run.out;
}

TEST(Execution, OtherThreadStartFailureStopsTheProgram) {
    const e2e::ProgramRun run =
        run_fixture({"--test-threads", "2", "passes"}, {{"EXECUTION_FIXTURE_HOOKS", "thread-refused"}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.out, "\nrunning 1 test\n");
    EXPECT_EQ(normalized(run.err),
              "\nthread 'main' (ID) panicked at harness/run/dispatch_tests.cpp:L:C:\n"
              "failed to spawn thread to run test: Operation not permitted (os error 1)\n" +
                  e2e::backtrace_note);
}

TEST(Execution, ReportWriteFailureEndsWith101) {
    if (auto reason = e2e::not_on_windows("the redirections need a POSIX shell, /dev/full and descriptor numbers")) {
        GTEST_SKIP() << *reason;
    }
    struct Case {
        std::string redirection;
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {">/dev/full", {"passes"}, "error: No space left on device (os error 28)\n"},
        {">&-", {"passes"}, "error: Bad file descriptor (os error 9)\n"},
        {">&-", {"passes", "--logfile", "/dev/null"}, "error: Bad file descriptor (os error 9)\n"},
        {">/dev/full", {"--list"}, "error: io error when listing tests: No space left on device (os error 28)\n"},
    };
    for (const Case& c : cases) {
        const e2e::ProgramRun run = run_fixture_with_stdout(c.redirection, c.arguments);
        EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << c.redirection;
        const std::string deprecation = "warning: `--logfile` is deprecated";
        std::string err = run.err;
        if (err.rfind(deprecation, 0) == 0) err.erase(0, deprecation.size());
        EXPECT_EQ(err, c.error) << c.redirection;
    }
}

// The hook makes memory run out where the harness takes over from each body.
TEST(Execution, HarnessFailureAfterABodyFailsThatTest) {
    const e2e::ProgramRun run = run_fixture({"--test-threads", "1", "fails_first", "passes"},
                                            {{"EXECUTION_FIXTURE_HOOKS", "allocation-failure"}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(golden.matches("harness_failure", normalized(run.out)));
}

// pthread_exit (ExitThread on Windows) on a helper thread only ends that
// thread; on the test's own thread it fails the test, and the run goes on. On
// the coordinating thread, which runs tests when the OS starts no thread,
// nothing is left to run the others: the run ends as for a premature exit.
TEST(Execution, TestThatEndsItsThreadFails) {
    const e2e::ProgramRun run =
        run_fixture({"--test-threads", "1", "--include-ignored", "--exact", "ends_its_thread", "passes"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(golden.matches("ends_its_thread", normalized(run.out)));

    const e2e::ProgramRun on_main =
        run_fixture({"--test-threads", "2", "--include-ignored", "--exact", "ends_its_thread", "passes"},
                    {{"EXECUTION_FIXTURE_HOOKS", "thread-limit"}});
    EXPECT_EQ(on_main.status, intake::ExitStatus::exited(101));
    EXPECT_TRUE(golden.matches("ends_the_coordinating_thread", with_platform_words_marked(normalized(on_main.out))));
    EXPECT_EQ(with_platform_words_marked(on_main.err),
              "error: test `ends_its_thread` ended the process early: {thread exit} was called (premature exit)\n");
}

// A test that has finished but is not yet reported when the run ends early
// keeps its output: it stays in the test's buffer until the report takes it.
// Here the coordinating thread is held by a refused start (and then calls
// exit()) while the first test finishes on its worker.
TEST(Execution, EarlyEndKeepsTheOutputOfAFinishedTestNotYetReported) {
    const e2e::ProgramRun run = run_fixture({"--test-threads", "2", "--exact", "prints_from_thread", "quick_00"},
                                            {{"EXECUTION_FIXTURE_HOOKS", "exit-on-refusal"}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_TRUE(golden.matches("early_end", normalized(run.out)));
    EXPECT_EQ(run.err,
              "error: the process was ended early during the run: exit() was called (premature exit); tests running: "
              "prints_from_thread, quick_00\n");
}

// A stop or an exception ends only the helper thread and fails its test; after
// the test has ended, a failure is written to standard error instead.
TEST(Execution, FailuresOnHelperThreadsFailTheTestThatStartedThem) {
    const e2e::ProgramRun run =
        run_fixture({"--test-threads", "1", "--include-ignored", "--exact", "helpers_stop_and_throw", "passes"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(golden.matches("helper_thread_failures", normalized(run.out)));

    const e2e::ProgramRun late = run_fixture(
        {"--test-threads", "1", "--include-ignored", "--exact", "leaves_a_late_helper", "lets_the_late_helper_fail"});
    EXPECT_EQ(late.status, intake::ExitStatus::exited(0));
    EXPECT_NE(late.out.find("test result: ok. 2 passed; 0 failed;"), std::string::npos) << late.out;
    EXPECT_EQ(late.err,
              "warning: a thread of test `leaves_a_late_helper` failed after the test had ended, too late to change "
              "its result:\n"
              "check failed: checked after its test had ended\n");
}

// The uncaught failure writes the captured output and its report first; the
// abort that follows then finishes the report with the test as crashed.
TEST(Execution, TerminateInABodyShowsTheCapturedOutputFirst) {
    const e2e::ProgramRun run = run_fixture({"--ignored", "--test-threads", "1", "terminates"});
#ifdef _WIN32
    EXPECT_EQ(run.status, intake::ExitStatus::exited(3));  // no signals: abort() ends the process with exit code 3
#else
    EXPECT_EQ(run.status, intake::ExitStatus::killed_by_signal(SIGABRT));
#endif
    EXPECT_TRUE(golden.matches("terminate_out", with_platform_words_marked(normalized(run.out))));
    EXPECT_TRUE(golden.matches("terminate_err", with_platform_words_marked(normalized(run.err))));
}

TEST(EntrySequence, HelpEndsWithZeroAndRunsNothing) {
    const e2e::ProgramRun run = run_fixture({"--help"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(run.out.rfind("Usage: ", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find("test result"), std::string::npos);
    EXPECT_EQ(run.err, "");
}

TEST(EntrySequence, BadCommandLineWritesOnlyTheError) {
    const e2e::ProgramRun run = run_fixture({"--frobnicate"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "error: Unrecognized option: 'frobnicate'\n");
}

TEST(EntrySequence, MalformedShuffleSeedStopsOnTheMainThread) {
    const e2e::ProgramRun run =
        run_fixture({"-Z", "unstable-options"}, {{"PROCTOR_UNSTABLE", "1"}, {"PROCTOR_SHUFFLE_SEED", "x"}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(normalized(run.err),
              "\nthread 'main' (ID) panicked at harness/run/run_registry.cpp:L:C:\n"
              "PROCTOR_SHUFFLE_SEED is `x`, should be a number.\n" +
                  e2e::backtrace_note);
}

TEST(EntrySequence, ListingRunsNoTest) {
    const e2e::ProgramRun run = run_fixture({"--list", "--ignored", "terminates"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(run.out, "terminates: test\n\n1 test, 0 benchmarks\n");
}

}  // namespace
