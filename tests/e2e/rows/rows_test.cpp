// End-to-end tests of tables of tests: one test per row of test_each and per
// type of test_types, listed, run, reported and selected like any other, one
// CTest test each; tables whose names cannot be registered stop the program
// at start. Lines are those of rows_fixture.cpp; columns are not (compilers
// place them differently).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e_process.hpp"

namespace {

const std::string fixture_file = "tests/e2e/rows/rows_fixture.cpp";

// Compilers place columns differently, so each .cpp:line:column becomes .cpp:line:C with the line
// kept: rows_fixture.cpp:24:7 would become rows_fixture.cpp:24:C.
std::string without_columns(const std::string& text) {
    static const std::regex column(R"((\.cpp:\d+):\d+)");
    return std::regex_replace(text, column, "$1:C");
}

// Runs the built rows_fixture program with the given arguments and extra environment variables.
e2e::ProgramRun run_fixture(const std::vector<std::string>& arguments, const e2e::EnvironmentEntries& variables = {}) {
    return e2e::run_with_variables(ROWS_FIXTURE_PATH, arguments, variables);
}

// Every test the fixture registers, in the order the harness lists them; the listing test, the
// sharded test after its sort and the CTest listing all compare against this order, so a new name
// must be inserted where it sorts.
const std::vector<std::string> all_names = {
    "below_zero::int", "below_zero::unsigned int", "digits::0", "digits::1", "digits::2", "later::first",
    "later::second", "scale::times_2", "scale::times_3", "sum::by_hand", "sum::negative", "sum::small",
    "sum::wrong", "zero::double", "zero::int", "zero::long",
};

// --list prints each name followed by ": test" and then a count line, and exits 0.
TEST(Rows, EveryRowAndTypeIsListedAsATest) {
    const e2e::ProgramRun run = run_fixture({"--list"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(run.err, "");
    std::string expected;
    for (const std::string& name : all_names) expected += name + ": test\n";
    EXPECT_EQ(run.out, expected + "\n16 tests, 0 benchmarks\n");
}

// A failing row and a failing type report at the check, under the test's
// own name; ignored rows carry the table's reason.
TEST(Rows, RowsAndTypesRunAndFailLikeAnyTest) {
    // One thread keeps the results in the listed order; the two failing tests make the run exit
    // 101.
    const e2e::ProgramRun run = run_fixture({"--test-threads", "1"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "");
    const std::string at = "' (ID) panicked at " + fixture_file + ":";
    // The expected text has ID and X.XXs where thread ids and run times would be; each panic line
    // names the fixture line of the failing check, and for unsigned int the left side is
    // 4294967295 because the subtraction wrapped.
    EXPECT_EQ(e2e::without_run_details(without_columns(run.out)),
              "\n"
              "running 16 tests\n"
              "test below_zero::int ... ok\n"
              "test below_zero::unsigned int ... FAILED\n"
              "test digits::0 ... ok\n"
              "test digits::1 ... ok\n"
              "test digits::2 ... ok\n"
              "test later::first ... ignored, not yet\n"
              "test later::second ... ignored, not yet\n"
              "test scale::times_2 ... ok\n"
              "test scale::times_3 ... ok\n"
              "test sum::by_hand ... ok\n"
              "test sum::negative ... ok\n"
              "test sum::small ... ok\n"
              "test sum::wrong ... FAILED\n"
              "test zero::double ... ok\n"
              "test zero::int ... ok\n"
              "test zero::long ... ok\n"
              "\n"
              "failures:\n"
              "\n"
              "---- below_zero::unsigned int stdout ----\n"
              "\n"
              "thread 'below_zero::unsigned int" + at + "43:C:\n"
              "check_less failed: expected left < right\n"
              " left: 4294967295\n"
              "right: 0\n" +
                  e2e::backtrace_note +
                  "\n"
                  "---- sum::wrong stdout ----\n"
                  "\n"
                  "thread 'sum::wrong" + at + "24:C:\n"
                  "check_equal failed: expected left == right\n"
                  " left: 4\n"
                  "right: 5\n"
                  "\n"
                  "\n"
                  "failures:\n"
                  "    below_zero::unsigned int\n"
                  "    sum::wrong\n"
                  "\n"
                  "test result: FAILED. 12 passed; 2 failed; 2 ignored; 0 measured; 0 filtered out; finished in "
                  "X.XXs\n"
                  "\n");
}

// --exact selects one row or one type; a JUnit report files each under its
// table's prefix.
TEST(Rows, ExactSelectsOneRowOrType) {
    struct Case {
        std::string name;
        int status;
        std::string result;
    };
    // Each name is run alone with --exact; a failing one exits 101, and the other 15 of the 16
    // tests show as filtered out.
    const Case cases[] = {
        {"sum::small", 0, "ok"},
        {"sum::wrong", 101, "FAILED"},
        {"zero::double", 0, "ok"},
        {"below_zero::unsigned int", 101, "FAILED"},
        {"digits::1", 0, "ok"},
    };
    for (const Case& c : cases) {
        const e2e::ProgramRun run = run_fixture({"--exact", c.name});
        EXPECT_EQ(run.status, intake::ExitStatus::exited(c.status)) << c.name;
        EXPECT_NE(run.out.find("running 1 test\ntest " + c.name + " ... " + c.result + "\n"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("15 filtered out"), std::string::npos) << run.out;
    }
    // The junit format needs -Z unstable-options together with the variables in e2e::unstable;
    // --exact with two names selects both, and each testcase splits its name at :: into classname
    // and name, as sum and small.
    const e2e::ProgramRun junit = run_fixture(
        {"-Z", "unstable-options", "--format", "junit", "--exact", "sum::small", "zero::int"}, e2e::unstable);
    EXPECT_EQ(junit.status, intake::ExitStatus::exited(0));
    for (const std::string testcase : {"<testcase classname=\"sum\" name=\"small\" time=\"0\"/>",
                                       "<testcase classname=\"zero\" name=\"int\" time=\"0\"/>"}) {
        EXPECT_NE(junit.out.find(testcase), std::string::npos) << testcase << "\n" << junit.out;
    }
}

// Shuffled and split into parts, the rows and types of every part together
// are each test once.
TEST(Rows, PartsOfAShuffledRunHoldEveryRowAndTypeOnce) {
    std::vector<std::string> ran;
    // All three parts use the one shuffle seed, 7, so they split the same order; the test names
    // parsed from each part's result lines are gathered across all parts.
    for (const std::string index : {"0", "1", "2"}) {
        e2e::EnvironmentEntries variables = e2e::unstable;
        variables.insert(variables.end(), {{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", index}});
        const e2e::ProgramRun run =
            run_fixture({"-Z", "unstable-options", "--shuffle-seed", "7", "--test-threads", "1"}, variables);
        EXPECT_EQ(run.err, "");
        // Captures everything between "test " and the dots of a result line, so names with a
        // space, such as below_zero::unsigned int, stay whole.
        static const std::regex result(R"(^test (.+) \.\.\. )");
        for (const std::string& line : e2e::lines_of(run.out)) {
            std::smatch match;
            if (std::regex_search(line, match, result)) ran.push_back(match[1]);
        }
    }
    // Once sorted, the gathered names must equal all_names exactly: a test run in two parts would
    // appear twice, and one run in no part would be missing.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, all_names);
}

// A table whose names repeat, are empty or are not UTF-8, a row named like
// another test, and two types with one name: the program stops before it
// lists or runs anything, naming the place of the table and the members.
TEST(Rows, TablesWhoseNamesCannotBeRegisteredStopTheProgram) {
    // Shared text of the table errors, followed by the line and C column of the table at fault.
    const std::string table = " of the table at " + fixture_file + ":";
    struct Case {
        std::string fault;
        std::string error;
    };
    // Row and type numbers count from 0, so the repeat table's two b rows are 1 and 3; the clash
    // error names the line of sum::by_hand and row 1 of the clash table.
    const Case cases[] = {
        {"repeat", "two rows" + table + "59:C are named `fault::b`: rows 1 and 3"},
        {"empty", "row 1" + table + "61:C has an empty name (its test would be `fault::`)"},
        {"not_utf8", "the name of row 0" + table + "63:C, \"caf\xef\xbf\xbd\", is not valid UTF-8: no command line "
                     "can select its test exactly"},
        {"clash", "two tests are named `sum::by_hand`: " + fixture_file + ":25:C and " + fixture_file +
                      ":65:C (row 1)"},
        {"types", "two types" + table + "67:C are named `fault::int`: types 0 and 1"},
        // Every table at fault is named, in the order of registration.
        {"two", "row 0" + table + "69:C has an empty name (its test would be `fault::`)\nerror: two types" + table +
                    "70:C are named `other::int`: types 0 and 1"},
    };
    for (const Case& c : cases) {
        // The faults stop the program before it lists anything too: with no arguments and with
        // --list alike, nothing goes to standard output and the exit status is 101.
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--list"}}) {
            const e2e::ProgramRun run = run_fixture(arguments, {{"ROWS_FAULT", c.fault}});
            EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << c.fault;
            EXPECT_EQ(run.out, "") << c.fault;
            EXPECT_EQ(without_columns(run.err), "error: " + c.error + "\n") << c.fault;
        }
    }
}

// proctor_discover_tests makes one CTest test per listed name, and each runs
// its own row or type alone.
TEST(Rows, CTestHasOneTestPerRowAndType) {
    // The discovery runs the fixture on the build machine, so this test is skipped on Windows.
    if (auto reason = e2e::not_on_windows("CTest runs the discovery on the build machine")) GTEST_SKIP() << *reason;
    const e2e::ScratchDirectory scratch;
    const std::filesystem::path tests = scratch.path() / "tests.cmake";
    {
        // Writes the parameters the discovery script reads, where TEST_PREFIX puts rows/ before
        // each CTest name; CTestTestfile.cmake includes the generated tests.cmake so that ctest
        // --test-dir finds the discovered tests.
        std::ofstream parameters(scratch.path() / "parameters.cmake");
        parameters << "set(discovery_TARGET \"rows_fixture\")\n"
                   << "set(discovery_TEST_PREFIX \"rows/\")\n"
                   << "set(discovery_WORKING_DIRECTORY \"" << scratch.path().generic_string() << "\")\n"
                   << "set(discovery_DISCOVERY_TIMEOUT \"30\")\n"
                   << "set(discovery_EXTRA_ARGS)\n"
                   << "set(discovery_PROPERTIES)\n"
                   << "set(discovery_EMULATOR)\n";
        std::ofstream(scratch.path() / "CTestTestfile.cmake") << "include(\"" << tests.generic_string() << "\")\n";
    }
    // Runs the discovery script with cmake -P, writing tests.cmake; ROWS_FIXTURE_PATH is joined to
    // the preceding literal by string-literal concatenation.
    const e2e::ProgramRun discovery = e2e::run_with_variables(
        CMAKE_COMMAND_PATH, {"-DPROCTOR_DISCOVERY_PARAMETERS=" + (scratch.path() / "parameters.cmake").string(),
                             "-DPROCTOR_DISCOVERY_PROGRAM=" ROWS_FIXTURE_PATH,
                             "-DPROCTOR_DISCOVERY_OUTPUT=" + tests.string(), "-P", DISCOVER_TESTS_SCRIPT});
    ASSERT_EQ(discovery.status, intake::ExitStatus::exited(0)) << discovery.combined();

    // -N lists a test marked ignored as "(Disabled)".
    const e2e::ProgramRun listed =
        e2e::run_with_variables(CTEST_COMMAND_PATH, {"--test-dir", scratch.path().string(), "-N"});
    EXPECT_EQ(listed.status, intake::ExitStatus::exited(0)) << listed.out;
    std::vector<std::string> names;
    // Takes the name after rows/ and leaves out an optional " (Disabled)" suffix, which the lazy
    // capture does not swallow; the names must come out in the order of all_names.
    static const std::regex listed_test(R"(Test +#\d+: rows/(.*?)( \(Disabled\))?$)");
    for (const std::string& line : e2e::lines_of(listed.out)) {
        std::smatch match;
        if (std::regex_search(line, match, listed_test)) names.push_back(match[1]);
    }
    EXPECT_EQ(names, all_names) << listed.out;
    EXPECT_NE(listed.out.find("Total Tests: 16"), std::string::npos) << listed.out;

    // The pattern selects the four sum:: tests, below_zero::unsigned int and later::first; status
    // 8 is expected with sum::wrong and below_zero::unsigned int failing among them.
    const e2e::ProgramRun ctest = e2e::run_with_variables(
        CTEST_COMMAND_PATH, {"--test-dir", scratch.path().string(), "-R", "sum::|below_zero::unsigned|later::first"});
    EXPECT_EQ(ctest.status, intake::ExitStatus::exited(8)) << ctest.out;
    struct Shown {
        std::string name;
        std::string verdict;
    };
    for (const Shown& shown : std::vector<Shown>{
             {"sum::small", "   Passed"},
             {"sum::negative", "   Passed"},
             {"sum::by_hand", "   Passed"},
             {"sum::wrong", "***Failed"},
             {"below_zero::unsigned int", "***Failed"},
             {"later::first", "***Not Run (Disabled)"},
         }) {
        // The runs of dots that pad ctest's lines collapse to one space before matching, and the
        // name is looked for followed by a space so that it cannot match the start of a longer
        // name.
        static const std::regex dots(R"( \.+)");
        bool found = false;
        for (const std::string& line : e2e::lines_of(ctest.out)) {
            if (line.find(": rows/" + shown.name + " ") == std::string::npos) continue;
            found = true;
            EXPECT_NE(std::regex_replace(line, dots, " ").find("rows/" + shown.name + " " + shown.verdict),
                      std::string::npos)
                << line;
        }
        // Every expected test must appear in ctest's output at all, not just carry the right
        // verdict wherever it does appear.
        EXPECT_TRUE(found) << shown.name << "\n" << ctest.out;
    }
}

}  // namespace
