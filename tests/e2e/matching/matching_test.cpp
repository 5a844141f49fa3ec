// End-to-end tests of contexts and matchers: what a failure in a loop, on a
// spawned thread and against a matcher reads like in every report format.
// Thread ids and run times are normalised; lines stay (they are those of
// matching_fixture.cpp), columns do not (compilers place them differently).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_process.hpp"

namespace {

// The fixture's path as the panic lines print it; the line numbers that follow it are those of the
// fixture's failing calls.
const std::string fixture_file = "tests/e2e/matching/matching_fixture.cpp";

// Runs the fixture with the given arguments and, when given, extra environment variables; callers
// compare its status, output and errors.
e2e::ProgramRun run_fixture(const std::vector<std::string>& arguments, const e2e::EnvironmentEntries& variables = {}) {
    return e2e::run_with_variables(MATCHING_FIXTURE_PATH, arguments, variables);
}

// What check_that prints for matchers::fails, shared by every format below: the matcher, the
// value, then the reason, which names the matcher left without an element and the element no
// matcher took.
const std::string matcher_failure =
    "check_that failed: expected a value that has 2 elements, in any order: (is equal to \"a.tmp\"), (ends with "
    "\".cpp\")\n"
    "  value: {\"b.txt\", \"a.tmp\"}\n"
    "because: no element is left for (ends with \".cpp\"); element [0] \"b.txt\" is not one that was expected";

// Nested contexts in a loop name the row that failed, under the outer one; a
// spawned thread's failure names its starter's context, then its own.
TEST(Matching, PrettyReportOfContextsAndAMatcher) {
    // A single test thread keeps the order of the result lines fixed.
    const e2e::ProgramRun run = run_fixture({"--test-threads", "1"});
    // Status 101 marks a run in which a test failed; a run where all pass ends with 0.
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "");
    // Shared middle of each panic line: the quote that closes the thread's name, the thread id as
    // normalised, then the fixture's path; the line and column C follow.
    const std::string at = "' (ID) panicked at " + fixture_file + ":";
    // The spawned thread has no name, so it shows as <unnamed>; only the first report in the
    // failures section is followed by the backtrace note.
    EXPECT_EQ(e2e::without_columns_and_times(run.out),
              "\n"
              "running 4 tests\n"
              "test context::on_a_spawned_thread ... FAILED\n"
              "test context::rows_in_a_loop ... FAILED\n"
              "test matchers::fails ... FAILED\n"
              "test matchers::pass ... ok\n"
              "\n"
              "failures:\n"
              "\n"
              "---- context::on_a_spawned_thread stdout ----\n"
              "\n"
              "thread '<unnamed>" + at + "30:C:\n"
              "require_that failed: expected a value that (is equal to \"idle\") or (is equal to \"done\")\n"
              "value: \"busy\"\n"
              "context: shard 7\n"
              "context: worker 1\n" +
                  e2e::backtrace_note +
                  "\n"
                  "---- context::rows_in_a_loop stdout ----\n"
                  "\n"
                  "thread 'context::rows_in_a_loop" + at + "22:C:\n"
                  "check_equal failed: expected left == right\n"
                  " left: 3\n"
                  "right: 4\n"
                  "context: table lengths\n"
                  "context: row 2: 333\n"
                  "\n"
                  "---- matchers::fails stdout ----\n"
                  "\n"
                  "thread 'matchers::fails" + at + "36:C:\n" + matcher_failure + "\n"
                  "\n"
                  "\n"
                  "failures:\n"
                  "    context::on_a_spawned_thread\n"
                  "    context::rows_in_a_loop\n"
                  "    matchers::fails\n"
                  "\n"
                  "test result: FAILED. 1 passed; 3 failed; 0 ignored; 0 measured; 0 filtered out; finished in "
                  "X.XXs\n"
                  "\n");
}

// The matcher's failure as each format and the JUnit file beside the console show it.
TEST(Matching, EveryFormatShowsTheMatchersFailure) {
    const std::string report =
        "\nthread 'matchers::fails' (ID) panicked at " + fixture_file + ":36:C:\n" + matcher_failure + "\n";

    // --exact selects matchers::fails alone, so the other three tests are counted as filtered out.
    const e2e::ProgramRun terse = run_fixture({"--format", "terse", "--exact", "matchers::fails"});
    EXPECT_EQ(terse.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(e2e::without_columns_and_times(terse.out),
              "\nrunning 1 test\nmatchers::fails --- FAILED\n\nfailures:\n\n---- matchers::fails stdout ----\n" +
                  report + e2e::backtrace_note +
                  "\n\nfailures:\n    matchers::fails\n\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 "
                  "measured; 3 filtered out; finished in X.XXs\n\n");

    // JSON and JUnit escape the same bytes in their own ways.
    std::string json_report;
    // JSON writes each line feed as backslash-n and puts a backslash before each quote, so "a.tmp"
    // with its quotes becomes \"a.tmp\".
    for (const char c : report + e2e::backtrace_note) {
        if (c == '\n') {
            json_report += "\\n";
        } else {
            if (c == '"') json_report += '\\';
            json_report += c;
        }
    }
    const e2e::ProgramRun json = run_fixture({"-Z", "unstable-options", "--format", "json", "--exact",
                                              "matchers::fails"},
                                             e2e::unstable);
    EXPECT_EQ(json.status, intake::ExitStatus::exited(101));
    // The JSON output holds other events too, so the test looks for the failed event's line inside
    // it instead of comparing the output whole.
    EXPECT_NE(e2e::without_columns_and_times(json.out).find("{ \"type\": \"test\", \"name\": \"matchers::fails\", \"event\": \"failed\", "
                                        "\"stdout\": \"" + json_report + "\" }\n"),
              std::string::npos)
        << json.out;

    const e2e::ProgramRun junit = run_fixture({"-Z", "unstable-options", "--format", "junit", "--exact",
                                               "matchers::fails"},
                                              e2e::unstable);
    EXPECT_EQ(junit.status, intake::ExitStatus::exited(101));
    // JUnit wraps each line of the failure in its own CDATA section and writes the line feed after
    // each as &#xA;.
    EXPECT_NE(e2e::without_columns_and_times(junit.out).find("<![CDATA[check_that failed: expected a value that has 2 elements, in any "
                                         "order: (is equal to \"a.tmp\"), (ends with \".cpp\")]]>&#xA;<![CDATA[  "
                                         "value: {\"b.txt\", \"a.tmp\"}]]>&#xA;<![CDATA[because: no element is left "
                                         "for (ends with \".cpp\"); element [0] \"b.txt\" is not one that was "
                                         "expected]]>&#xA;"),
              std::string::npos)
        << junit.out;

    const e2e::ScratchDirectory scratch;
    const std::string file = (scratch.path() / "junit.xml").string();
    // PROCTOR_JUNIT_FILE names a JUnit file that the run writes besides its console output.
    const e2e::ProgramRun beside = run_fixture({"--exact", "matchers::fails"}, {{"PROCTOR_JUNIT_FILE", file}});
    EXPECT_EQ(beside.status, intake::ExitStatus::exited(101));
    // In the failure's message attribute, quotes become &quot; and line feeds &#xA;, so the whole
    // report fits in one attribute value.
    EXPECT_NE(e2e::file_bytes(file).find(
                  "<failure message=\"check_that failed: expected a value that has 2 elements, in any order: (is "
                  "equal to &quot;a.tmp&quot;), (ends with &quot;.cpp&quot;)&#xA;  value: {&quot;b.txt&quot;, "
                  "&quot;a.tmp&quot;}&#xA;because: no element is left for (ends with &quot;.cpp&quot;); element "
                  "[0] &quot;b.txt&quot; is not one that was expected\" type=\"assert\"/>"),
              std::string::npos)
        << e2e::file_bytes(file);
}

// Matchers that hold pass quietly, with no report at all.
TEST(Matching, PassingMatchersPrintNothing) {
    // Even with --show-output, a passing matcher leaves no "panicked" text in the output.
    const e2e::ProgramRun run = run_fixture({"--exact", "matchers::pass", "--show-output"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(run.out.find("panicked"), std::string::npos) << run.out;
}

}  // namespace
