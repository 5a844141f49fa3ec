// End-to-end test of the checks: the exact report of a program whose tests
// use them. Run times, thread ids and the lines and columns of the checks are
// normalised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_process.hpp"

namespace {

e2e::ProgramRun run_fixture(const std::vector<std::string>& arguments) {
    return e2e::run_with_variables(CHECKS_FIXTURE_PATH, arguments);
}

TEST(Checks, ReportShowsEveryFailedCheckWithBothValues) {
    const e2e::ProgramRun run = run_fixture({"--test-threads", "1"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(e2e::without_run_details(run.out),
              "\n"
              "running 7 tests\n"
              "test bench_with_failing_check ... FAILED\n"
              "test every_kind_passes ... ok\n"
              "test expected_check_failure - should panic ... ok\n"
              "test helper_thread_checks ... FAILED\n"
              "test misses_expected_text - should panic ... FAILED\n"
              "test records_and_goes_on ... FAILED\n"
              "test require_stops ... FAILED\n"
              "\n"
              "failures:\n"
              "\n"
              "---- bench_with_failing_check stdout ----\n"
              "\n"
              "thread 'bench_with_failing_check' (ID) panicked at tests/e2e/checks/checks_fixture.cpp:L:C:\n"
              "check_equal failed: expected left == right\n"
              " left: 1\n"
              "right: 0\n" +
                  e2e::backtrace_note +
                  "\n"
                  "---- helper_thread_checks stdout ----\n"
                  "\n"
                  "thread '<unnamed>' (ID) panicked at tests/e2e/checks/checks_fixture.cpp:L:C:\n"
                  "check failed: checked on a helper thread\n"
                  "after the helper\n"
                  "\n"
                  "---- misses_expected_text stdout ----\n"
                  "\n"
                  "thread 'misses_expected_text' (ID) panicked at tests/e2e/checks/checks_fixture.cpp:L:C:\n"
                  "check_equal failed: expected left == right\n"
                  " left: nullopt\n"
                  "right: optional(5)\n"
                  "\n"
                  "thread 'misses_expected_text' (ID) panicked at tests/e2e/checks/checks_fixture.cpp:L:C:\n"
                  "then a stop\n"
                  "note: panic did not contain expected string\n"
                  "      panic message: \"check_equal failed: expected left == right\\n left: nullopt\\nright: "
                  "optional(5)\\nthen a stop\"\n"
                  " expected substring: \"absent\"\n"
                  "---- records_and_goes_on stdout ----\n"
                  "before the checks\n"
                  "\n"
                  "thread 'records_and_goes_on' (ID) panicked at tests/e2e/checks/checks_fixture.cpp:L:C:\n"
                  "check_equal failed: expected left == right\n"
                  " left: \"tab\\there\"\n"
                  "right: \"tab here\"\n"
                  "\n"
                  "thread 'records_and_goes_on' (ID) panicked at tests/e2e/checks/checks_fixture.cpp:L:C:\n"
                  "check_near failed: expected |left - right| <= 1e-17\n"
                  "      left: 0.30000000000000004\n"
                  "     right: 0.3\n"
                  "difference: 5.551115123125783e-17\n"
                  "still running\n"
                  "\n"
                  "thread 'records_and_goes_on' (ID) panicked at tests/e2e/checks/checks_fixture.cpp:L:C:\n"
                  "check_throws failed: expected an exception of type std::out_of_range\n"
                  "thrown: std::runtime_error\n"
                  "what(): \"wrong kind\"\n"
                  "\n"
                  "---- require_stops stdout ----\n"
                  "\n"
                  "thread 'require_stops' (ID) panicked at tests/e2e/checks/checks_fixture.cpp:L:C:\n"
                  "require_less failed: expected left < right\n"
                  " left: {2, 1}\n"
                  "right: {1, 2}\n"
                  "\n"
                  "\n"
                  "failures:\n"
                  "    bench_with_failing_check\n"
                  "    helper_thread_checks\n"
                  "    misses_expected_text\n"
                  "    records_and_goes_on\n"
                  "    require_stops\n"
                  "\n"
                  "test result: FAILED. 2 passed; 5 failed; 0 ignored; 0 measured; 0 filtered out; finished in X.XXs\n"
                  "\n");
}

// Measured as a benchmark, a failed check fails it as well.
TEST(Checks, FailedCheckFailsAMeasuredBenchmark) {
    const e2e::ProgramRun run = run_fixture({"--bench", "bench_with_failing_check"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_NE(run.out.find("test bench_with_failing_check ... FAILED\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("check_equal failed: expected left == right\n left: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured;"), std::string::npos);
}

}  // namespace
