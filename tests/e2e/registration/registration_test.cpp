// End-to-end tests of tests registered where they are written: the fixture's
// two files register out of name order and proctor::main runs them; a second
// program registers one name twice. Lines of registrations and fail() calls
// are those in the fixture's files; their columns depend on the compiler.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e_process.hpp"

namespace {

// Source paths relative to the source tree, as both the failure reports and the JSON list print
// them.
const std::string first_file = "tests/e2e/registration/registration_fixture_one.cpp";
const std::string second_file = "tests/e2e/registration/registration_fixture_two.cpp";
const std::string duplicate_file = "tests/e2e/registration/duplicate_registration.cpp";

// Columns of file:line:column places replaced by C; lines stay.
std::string without_columns(const std::string& text) {
    // Keeps ".cpp:" and the line, drops the column: "registration_fixture_one.cpp:11:17" becomes
    // "registration_fixture_one.cpp:11:C".
    static const std::regex column(R"((\.cpp:\d+):\d+)");
    return std::regex_replace(text, column, "$1:C");
}

TEST(Registration, ProctorMainListsTheRegisteredTestsInNameOrder) {
    // The first file registers zeta_fails before alpha_prints, yet the list comes sorted by name,
    // then counts 3 tests and 1 benchmark.
    const e2e::ProgramRun run = e2e::run_with_variables(REGISTRATION_FIXTURE_PATH, {"--list"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "alpha_prints: test\n"
              "middle::passes: test\n"
              "middle::sums: benchmark\n"
              "zeta_fails: test\n"
              "\n"
              "3 tests, 1 benchmark\n");
}

TEST(Registration, EachEntrySpansItsNameFromWhereItIsRegistered) {
    // The JSON list is asked for with -Z unstable-options and PROCTOR_UNSTABLE set.
    const e2e::ProgramRun run = e2e::run_with_variables(
        REGISTRATION_FIXTURE_PATH, {"-Z", "unstable-options", "--format", "json", "--list"}, {{"PROCTOR_UNSTABLE", "1"}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    // One discovered line per entry: its file, line, and a column span as long as its name.
    static const std::regex discovered(
        R"re("name": "([^"]+)", "ignore": false, "ignore_message": "", "source_path": "([^"]+)", "start_line": (\d+), "start_col": (\d+), "end_line": (\d+), "end_col": (\d+))re");
    std::vector<std::string> places;
    for (std::sregex_iterator it(run.out.begin(), run.out.end(), discovered), end; it != end; ++it) {
        const std::smatch& m = *it;
        // Groups are name, path, start line, start column, end line, end column: the span stays on
        // one line and its width equals the name's length, 12 columns for alpha_prints.
        EXPECT_EQ(m[3], m[5]) << m[1];
        EXPECT_EQ(std::stoul(m[6]) - std::stoul(m[4]), m[1].length()) << m[1];
        places.push_back(m[1].str() + " " + m[2].str() + ":" + m[3].str());
    }
    // Entries come in name order, each at the line of its test() or bench() call.
    EXPECT_EQ(places, (std::vector<std::string>{
                          "alpha_prints " + first_file + ":13",
                          "middle::passes " + second_file + ":6",
                          "middle::sums " + second_file + ":7",
                          "zeta_fails " + first_file + ":10",
                      }));
}

TEST(Registration, AFailureNamesItsPlaceRelativeToTheSourceTree) {
    const e2e::ProgramRun run = e2e::run_with_variables(REGISTRATION_FIXTURE_PATH, {"--test-threads", "1"});
    // 101 because zeta_fails fails; the benchmark is reported like a test and counts among the 3
    // passed.
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    // The panic names the line of the fail() call, one below the line where zeta_fails is
    // registered.
    EXPECT_EQ(e2e::without_run_details(without_columns(run.out)),
              "\n"
              "running 4 tests\n"
              "test alpha_prints ... ok\n"
              "test middle::passes ... ok\n"
              "test middle::sums ... ok\n"
              "test zeta_fails ... FAILED\n"
              "\n"
              "failures:\n"
              "\n"
              "---- zeta_fails stdout ----\n"
              "\n"
              "thread 'zeta_fails' (ID) panicked at " + first_file + ":11:C:\n"
              "stopped in the first file\n" +
                  e2e::backtrace_note +
                  "\n"
                  "\n"
                  "failures:\n"
                  "    zeta_fails\n"
                  "\n"
                  "test result: FAILED. 3 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; finished in X.XXs\n"
                  "\n");
}

TEST(Registration, ANameRegisteredTwiceStopsTheProgramBeforeAnythingRuns) {
    // No arguments, --list and --help all end the same way, so the duplicate is found before any
    // argument is acted on: no standard output and status 101.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--list"}, {"--help"}}) {
        const e2e::ProgramRun run = e2e::run_with_variables(DUPLICATE_REGISTRATION_FIXTURE_PATH, arguments);
        EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
        EXPECT_EQ(run.out, "");
        // The error gives the place in duplicate_registration.cpp first, then the one in the first
        // fixture file.
        EXPECT_EQ(without_columns(run.err), "error: two tests are named `alpha_prints`: " + duplicate_file + ":7:C and " +
                                                first_file + ":13:C\n");
    }
}

}  // namespace
