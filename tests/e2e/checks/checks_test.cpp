// End-to-end test of the checks: the exact report of a program whose tests
// use them. Run times, thread ids and the lines and columns of the checks are
// normalised. The whole report is kept in a golden file (golden/, see
// golden_file.hpp): run with PROCTOR_UPDATE_GOLDEN=1 to rewrite it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_process.hpp"
#include "golden_file.hpp"

namespace {

const e2e::GoldenFiles golden(GOLDEN_DIRECTORY, "checks_");

e2e::ProgramRun run_fixture(const std::vector<std::string>& arguments) {
    return e2e::run_with_variables(CHECKS_FIXTURE_PATH, arguments);
}

TEST(Checks, ReportShowsEveryFailedCheckWithBothValues) {
    const e2e::ProgramRun run = run_fixture({"--test-threads", "1"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(golden.matches("every_failed_check", e2e::without_run_details(run.out)));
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
