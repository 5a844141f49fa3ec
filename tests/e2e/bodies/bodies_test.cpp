// End-to-end tests of test bodies: tests that skip themselves, bodies that
// return a code, and bodies of every kind of callable, some registered at run
// time, in every report format and as CTest runs them one by one. Thread ids
// and run times are normalised; lines stay (they are those of
// bodies_fixture.cpp), columns do not (compilers place them differently).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e_process.hpp"

namespace {

// The path that reports print for the fixture's source. The expected panic headers join it with
// the line and a normalised column, "C".
const std::string fixture_file = "tests/e2e/bodies/bodies_fixture.cpp";

// Runs the bodies fixture with these arguments and adds the given environment variables to its
// run; the default adds none.
e2e::ProgramRun run_fixture(const std::vector<std::string>& arguments, const e2e::EnvironmentEntries& variables = {}) {
    return e2e::run_with_variables(BODIES_FIXTURE_PATH, arguments, variables);
}

// Puts "-Z unstable-options" ahead of every other argument. The json and junit runs below pass it
// together with the e2e::unstable variables.
std::vector<std::string> unstable(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-Z", "unstable-options"});
    return arguments;
}

// Appends "--format" and its value after the filters and other arguments.
std::vector<std::string> with_format(std::vector<std::string> arguments, const std::string& format) {
    arguments.insert(arguments.end(), {"--format", format});
    return arguments;
}

// Skips are ignored tests with their reasons, never failures, also when a
// failure was expected; a skip after a failed check, or on a helper thread,
// fails; a returned code says so where the test is registered; bodies
// registered in main() with their captures run like any other.
TEST(Bodies, PrettyReportOfSkipsCodesAndCallables) {
    // One test thread, so the result lines and failure sections come out in the fixed order
    // written below.
    const e2e::ProgramRun run = run_fixture({"--test-threads", "1"});
    // 101 is the status of a run in which any test failed; five fail here.
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "");
    // The tail of each panic header. After normalising, the thread id reads "(ID)", and the
    // fixture path and line follow with the column as "C".
    const std::string at = "' (ID) panicked at " + fixture_file + ":";
    // 8 ok + 5 FAILED + 5 ignored = 18 tests. captures::skips_with_its_reason is not run without
    // --include-ignored, so the message shown is its entry's mark. The helper thread's panic names
    // '<unnamed>', and only the first failure section carries the backtrace note.
    EXPECT_EQ(e2e::without_columns_and_times(run.out),
              "\n"
              "running 18 tests\n"
              "test captures::bench ... ok\n"
              "test captures::function_object ... ok\n"
              "test captures::row_1 ... ok\n"
              "test captures::row_2 ... ok\n"
              "test captures::row_3 ... FAILED\n"
              "test captures::skips_with_its_reason ... ignored, marked ignored too\n"
              "test captures::std_function_returning_one ... FAILED\n"
              "test code::expected_failure - should panic ... ok\n"
              "test code::returns_three ... FAILED\n"
              "test code::returns_zero ... ok\n"
              "test kinds::integration ... ok\n"
              "test kinds::plain_function ... ok\n"
              "test skip::after_a_failed_check ... FAILED\n"
              "test skip::inside_expected_failure - should panic ... ignored, not on this system\n"
              "test skip::on_a_helper_thread ... FAILED\n"
              "test skip::through_check_throws ... ignored, passes through the check\n"
              "test skip::with_reason ... ignored, no GPU on this host after 2 tries\n"
              "test skip::without_reason ... ignored\n"
              "\n"
              "failures:\n"
              "\n"
              "---- captures::row_3 stdout ----\n"
              "\n"
              "thread 'captures::row_3" + at + "61:C:\n"
              "check_less failed: expected left < right\n"
              " left: 3\n"
              "right: 3\n" +
                  e2e::backtrace_note +
                  "\n"
                  "---- captures::std_function_returning_one stdout ----\n"
                  "\n"
                  "thread 'captures::std_function_returning_one" + at + "65:C:\n"
                  "the test returned 1\n"
                  "\n"
                  "---- code::returns_three stdout ----\n"
                  "\n"
                  "thread 'code::returns_three" + at + "38:C:\n"
                  "the test returned 3\n"
                  "\n"
                  "---- skip::after_a_failed_check stdout ----\n"
                  "\n"
                  "thread 'skip::after_a_failed_check" + at + "28:C:\n"
                  "check_equal failed: expected left == right\n"
                  " left: 1\n"
                  "right: 2\n"
                  "\n"
                  "---- skip::on_a_helper_thread stdout ----\n"
                  "\n"
                  "thread '<unnamed>" + at + "31:C:\n"
                  "proctor::skip() was called on a thread other than the test's own, which alone can skip the "
                  "test (its reason: \"from the helper\")\n"
                  "\n"
                  "\n"
                  "failures:\n"
                  "    captures::row_3\n"
                  "    captures::std_function_returning_one\n"
                  "    code::returns_three\n"
                  "    skip::after_a_failed_check\n"
                  "    skip::on_a_helper_thread\n"
                  "\n"
                  "test result: FAILED. 8 passed; 5 failed; 5 ignored; 0 measured; 0 filtered out; finished in "
                  "X.XXs\n"
                  "\n");
}

// One skip with a reason, one without, one whose own reason replaces the
// entry's ignore message, and a returned code, as each format shows them.
TEST(Bodies, EveryFormatShowsASkipAsIgnoredWithItsReasonAndACodeAsAFailure) {
    // Filters match by substring. "skip::w" takes skip::with_reason and skip::without_reason, and
    // "skips_with" takes the marked captures test, which --include-ignored makes run so its own
    // skip reason shows. With the returned code that makes 4 tests, and 18 - 4 = 14 are filtered
    // out.
    const std::vector<std::string> selection = {"--test-threads", "1", "--include-ignored", "skip::w",
                                                "skips_with", "code::returns_three"};
    // The scratch directory holds the log file that only the json run writes.
    const e2e::ScratchDirectory scratch;
    const std::string log = (scratch.path() / "run.log").string();
    std::vector<std::string> logged = selection;
    logged.insert(logged.end(), {"--logfile", log});

    // One json run checks both the events on standard output and the log file.
    const e2e::ProgramRun json = run_fixture(unstable(with_format(logged, "json")), e2e::unstable);
    EXPECT_EQ(json.status, intake::ExitStatus::exited(101));
    // Keeps every event but the "started" ones, so the expected text holds only results and the
    // suite summary.
    std::string events;
    for (const std::string& line : e2e::lines_of(json.out)) {
        if (line.find("\"event\": \"started\"") == std::string::npos) events += line + "\n";
    }
    // A skip with a reason reports it as "message", and skip::with_reason also carries what it
    // printed before skipping. The suite line counts 0 passed, 1 failed, 3 ignored and 14 filtered
    // out, with the run time normalised to T.
    EXPECT_EQ(e2e::without_columns_and_times(events),
              "{ \"type\": \"test\", \"name\": \"captures::skips_with_its_reason\", \"event\": \"ignored\", "
              "\"message\": \"captured reason\" }\n"
              "{ \"type\": \"test\", \"name\": \"code::returns_three\", \"event\": \"failed\", \"stdout\": "
              "\"\\nthread 'code::returns_three' (ID) panicked at " + fixture_file + ":38:C:\\nthe test returned "
              "3\\n" + "note: run with `PROCTOR_BACKTRACE=1` environment variable to display a backtrace\\n\" }\n"
              "{ \"type\": \"test\", \"name\": \"skip::with_reason\", \"event\": \"ignored\", \"stdout\": \"looked "
              "for a GPU\\n\", \"message\": \"no GPU on this host after 2 tries\" }\n"
              "{ \"type\": \"test\", \"name\": \"skip::without_reason\", \"event\": \"ignored\" }\n"
              "{ \"type\": \"suite\", \"event\": \"failed\", \"passed\": 0, \"failed\": 1, \"ignored\": 3, "
              "\"measured\": 0, \"filtered_out\": 14, \"exec_time\": T }\n");
    // One line per result: "ignored: <reason> <name>" when there is a reason, "ignored <name>"
    // without one, and "failed <name>".
    EXPECT_EQ(e2e::file_bytes(log),
              "ignored: captured reason captures::skips_with_its_reason\n"
              "failed code::returns_three\n"
              "ignored: no GPU on this host after 2 tries skip::with_reason\n"
              "ignored skip::without_reason\n");

    // JUnit counts skips as skipped, writes no element for them, and files
    // the returned code's report under the test's suite.
    const e2e::ProgramRun junit = run_fixture(unstable(with_format(selection, "junit")), e2e::unstable);
    // Same exit status as the json run: the returned code still fails it. Here the selection runs
    // without a log file.
    EXPECT_EQ(junit.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(e2e::without_columns_and_times(junit.out),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><testsuites><testsuite name=\"test\" package=\"test\" "
              "id=\"0\" errors=\"0\" failures=\"1\" tests=\"4\" skipped=\"3\" ><testcase classname=\"code\" "
              "name=\"returns_three\" time=\"0\"><failure type=\"assert\"/><system-out><![CDATA[]]>&#xA;<![CDATA["
              "thread 'code::returns_three' (ID) panicked at " + fixture_file + ":38:C:]]>&#xA;<![CDATA[the test "
              "returned 3]]>&#xA;<![CDATA[note: run with `PROCTOR_BACKTRACE=1` environment variable to display a "
              "backtrace]]>&#xA;<![CDATA[]]></system-out></testcase><system-out/><system-err/></testsuite>"
              "</testsuites>\n");

    // The terse report names the reason of a run's one ignored test.
    struct TerseCase {
        // The exact name of the one test each terse run selects.
        std::string name;
        // The text expected after the summary: the reason line and a blank line, or nothing for
        // the skip without a reason.
        std::string note;
    };
    for (const TerseCase& c : std::vector<TerseCase>{
             {"skip::with_reason", "test: skip::with_reason, ignore_message: no GPU on this host after 2 tries\n\n"},
             {"captures::skips_with_its_reason",
              "test: captures::skips_with_its_reason, ignore_message: captured reason\n\n"},
             {"skip::without_reason", ""},
         }) {
        // -q gives the terse report. --include-ignored lets the marked captures test run and skip
        // with its own reason, and --exact selects just one test, so 17 are filtered out.
        const e2e::ProgramRun terse = run_fixture({"-q", "--include-ignored", "--exact", c.name});
        // A skipped test is no failure, so the run exits 0.
        EXPECT_EQ(terse.status, intake::ExitStatus::exited(0)) << c.name;
        // The terse report prints "i" for the one ignored test before the summary.
        EXPECT_EQ(e2e::without_columns_and_times(terse.out),
                  "\nrunning 1 test\ni\ntest result: ok. 0 passed; 0 failed; 1 ignored; 0 measured; 17 filtered "
                  "out; finished in X.XXs\n\n" + c.note)
            << c.name;
    }
}

// With PROCTOR_SKIP_EXIT_CODE set, a run whose tests were all ignored (by a
// skip or by their mark) ends with that code; any pass or failure keeps the
// usual status; a bad value stops the program before anything runs.
TEST(Bodies, SkipExitCodeOnlyWhenEveryTestWasIgnored) {
    struct Case {
        // The filters of the run; the last one names the case in failure messages.
        std::vector<std::string> arguments;
        // The value given to PROCTOR_SKIP_EXIT_CODE.
        std::string code;
        // The exit status the run must end with.
        int status;
    };
    // Worked cases. A lone skip ends with the given code, 77 or 5. The marked captures test is
    // ignored without running and still counts. A passing code::returns_zero beside the skips
    // keeps 0. "skip::" also selects failing skips, giving 101. No selected test, or --list, ends
    // with 0.
    const Case cases[] = {
        {{"--exact", "skip::with_reason"}, "77", 77},
        {{"--exact", "skip::without_reason"}, "", 0},
        {{"--exact", "skip::inside_expected_failure"}, "5", 5},
        {{"--exact", "captures::skips_with_its_reason"}, "77", 77},  // ignored by its mark, not run
        {{"skip::w", "code::returns_zero"}, "77", 0},
        {{"skip::"}, "77", 101},
        {{"--exact", "code::returns_three"}, "77", 101},
        {{"--exact", "no_such_test"}, "77", 0},
        {{"--list"}, "77", 0},
    };
    // Each case runs the fixture once with the variable set to its code.
    for (const Case& c : cases) {
        const e2e::ProgramRun run = run_fixture(c.arguments, {{"PROCTOR_SKIP_EXIT_CODE", c.code}});
        // The message names the last filter and the code, so a failing case can be told apart.
        EXPECT_EQ(run.status, intake::ExitStatus::exited(c.status)) << c.arguments.back() << " " << c.code;
    }
    // 256 lies outside 1 to 255. The program stops with 101 before running or printing anything,
    // and explains why on standard error.
    const e2e::ProgramRun bad = run_fixture({"--exact", "skip::with_reason"}, {{"PROCTOR_SKIP_EXIT_CODE", "256"}});
    EXPECT_EQ(bad.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("PROCTOR_SKIP_EXIT_CODE is `256`, should be a whole number from 1 to 255.\n"),
              std::string::npos)
        << bad.err;
}

// Names built at run time are listed, selected and reported like any other;
// entries are unit tests unless they say otherwise.
TEST(Bodies, TestsRegisteredAtRunTimeAreListedAndSelectedLikeAnyOther) {
    // A json listing restricted to "captures::", the entries registered at run time by main() in
    // the fixture.
    const e2e::ProgramRun listed = run_fixture(unstable({"--format", "json", "--list", "captures::"}), e2e::unstable);
    EXPECT_EQ(listed.status, intake::ExitStatus::exited(0));
    std::vector<std::string> names;
    // Captures the name of each "discovered" event, in the order the listing gives them.
    static const std::regex discovered(R"re("event": "discovered", "name": "([^"]+)")re");
    for (std::sregex_iterator it(listed.out.begin(), listed.out.end(), discovered), end; it != end; ++it) {
        names.push_back((*it)[1]);
    }
    // All seven captures entries are listed, in this order.
    EXPECT_EQ(names, (std::vector<std::string>{"captures::bench", "captures::function_object", "captures::row_1",
                                               "captures::row_2", "captures::row_3", "captures::skips_with_its_reason",
                                               "captures::std_function_returning_one"}));
    // A run-time entry still carries its place: it is not ignored, has an empty ignore message,
    // and names the fixture file and a start line.
    EXPECT_NE(listed.out.find("\"name\": \"captures::row_2\", \"ignore\": false, \"ignore_message\": \"\", "
                              "\"source_path\": \"" + fixture_file + "\", \"start_line\": 59"),
              std::string::npos)
        << listed.out;

    // --exact with three names runs exactly those three, a run-time entry beside two plain kinds.
    const e2e::ProgramRun junit = run_fixture(unstable({"--format", "junit", "--exact", "captures::row_2",
                                                        "kinds::plain_function", "kinds::integration"}),
                                              e2e::unstable);
    EXPECT_EQ(junit.status, intake::ExitStatus::exited(0));
    // A unit test's classname is its module and its name the rest. The entry that declares itself
    // an integration test gets classname "integration" and keeps its full name.
    for (const std::string testcase : {"<testcase classname=\"captures\" name=\"row_2\" time=\"0\"/>",
                                       "<testcase classname=\"kinds\" name=\"plain_function\" time=\"0\"/>",
                                       "<testcase classname=\"integration\" name=\"kinds::integration\" time=\"0\"/>"}) {
        EXPECT_NE(junit.out.find(testcase), std::string::npos) << testcase << "\n" << junit.out;
    }
}

// The CTest tests proctor_discover_tests writes: a test that skips itself
// shows as skipped, one that passes as passed, one that fails as failed, and
// one marked ignored as disabled, whatever the tests print.
TEST(Bodies, CTestShowsATestThatSkipsItselfAsSkipped) {
    // Skipped on Windows with the reason the helper returns, since this test runs CMake and CTest
    // of the build machine.
    if (auto reason = e2e::not_on_windows("CTest runs the discovery on the build machine")) GTEST_SKIP() << *reason;
    const e2e::ScratchDirectory scratch;
    // The file the discovery script writes the CTest tests into.
    const std::filesystem::path tests = scratch.path() / "tests.cmake";
    {
        // The parameters the discovery script reads: target, "bodies/" prefix, working directory,
        // timeout, and an ENVIRONMENT property of GIVEN=1 that the written tests must keep.
        std::ofstream parameters(scratch.path() / "parameters.cmake");
        parameters << "set(discovery_TARGET \"bodies_fixture\")\n"
                   << "set(discovery_TEST_PREFIX \"bodies/\")\n"
                   << "set(discovery_WORKING_DIRECTORY \"" << scratch.path().generic_string() << "\")\n"
                   << "set(discovery_DISCOVERY_TIMEOUT \"30\")\n"
                   << "set(discovery_EXTRA_ARGS)\n"
                   << "set(discovery_PROPERTIES \"ENVIRONMENT\" \"GIVEN=1\")\n"
                   << "set(discovery_EMULATOR)\n";
        // Including tests.cmake from CTestTestfile.cmake lets "ctest --test-dir" on the scratch
        // directory find the discovered tests.
        std::ofstream(scratch.path() / "CTestTestfile.cmake") << "include(\"" << tests.generic_string() << "\")\n";
    }
    // Runs the discovery script in CMake's script mode (-P) with the parameters file, the fixture
    // program and the output path.
    const e2e::ProgramRun discovery = e2e::run_with_variables(
        CMAKE_COMMAND_PATH, {"-DPROCTOR_DISCOVERY_PARAMETERS=" + (scratch.path() / "parameters.cmake").string(),
                             "-DPROCTOR_DISCOVERY_PROGRAM=" BODIES_FIXTURE_PATH,
                             "-DPROCTOR_DISCOVERY_OUTPUT=" + tests.string(), "-P", DISCOVER_TESTS_SCRIPT});
    // ASSERT: without a written tests file, nothing that follows could run.
    ASSERT_EQ(discovery.status, intake::ExitStatus::exited(0)) << discovery.combined();
    // The program learns the skip code beside the variables the properties give
    // (and beside the demand that its name select a test).
    EXPECT_NE(e2e::file_bytes(tests).find("set_tests_properties(\"bodies/skip::with_reason\" PROPERTIES "
                                          "\"SKIP_RETURN_CODE\" \"77\" \"WORKING_DIRECTORY\" \"" +
                                          scratch.path().generic_string() +
                                          "\" \"ENVIRONMENT\" "
                                          "\"GIVEN=1;PROCTOR_REQUIRE_SELECTION=1;PROCTOR_SKIP_EXIT_CODE=77\")\n"),
              std::string::npos)
        << e2e::file_bytes(tests);

    // The -R pattern selects the six skip:: and three code:: tests, 9 in all.
    const e2e::ProgramRun ctest =
        e2e::run_with_variables(CTEST_COMMAND_PATH, {"--test-dir", scratch.path().string(), "-R", "skip::|code::"});
    // CTest exits 8 when a test failed.
    EXPECT_EQ(ctest.status, intake::ExitStatus::exited(8)) << ctest.out;
    struct Shown {
        std::string name;
        std::string verdict;
    };
    // Skips show as Skipped, including the one inside an expected failure and the one passing
    // through check_throws. A skip after a failed check, or on a helper thread, shows as Failed,
    // and so does a nonzero returned code.
    for (const Shown& shown : std::vector<Shown>{
             {"skip::with_reason", "***Skipped"},
             {"skip::without_reason", "***Skipped"},
             {"skip::inside_expected_failure", "***Skipped"},
             {"skip::through_check_throws", "***Skipped"},
             {"skip::after_a_failed_check", "***Failed"},
             {"skip::on_a_helper_thread", "***Failed"},
             {"code::returns_three", "***Failed"},
             {"code::returns_zero", "   Passed"},
             {"code::expected_failure", "   Passed"},
         }) {
        // CTest pads each name with dots up to the verdict. Collapsing the run to one space lets
        // "name verdict" be found whatever the padding.
        static const std::regex dots(R"( \.+)");
        bool found = false;
        for (const std::string& line : e2e::lines_of(ctest.out)) {
            // The space after the name keeps one name from matching a longer one that starts with
            // it.
            if (line.find(": bodies/" + shown.name + " ") == std::string::npos) continue;
            found = true;
            EXPECT_NE(std::regex_replace(line, dots, " ").find("bodies/" + shown.name + " " + shown.verdict),
                      std::string::npos)
                << line;
        }
        // Each expected test must appear in CTest's output at least once.
        EXPECT_TRUE(found) << shown.name << "\n" << ctest.out;
    }
    // Skipped tests are not counted as failed: 9 - 3 = 6 of 9 pass, about 67%.
    EXPECT_NE(ctest.out.find("67% tests passed, 3 tests failed out of 9"), std::string::npos) << ctest.out;
}

}  // namespace
