/*
 * Tests the log file against files in a temporary directory. They cover the text of each result
 * line, opening that empties an old log, the null writer when no path is set, and open failures.
 */
#include "report/log_file.hpp"

#include <gtest/gtest.h>

#include <proctor/testing/file_contents.hpp>
#include <proctor/testing/temporary_directory.hpp>

#include "testing/report_builders.hpp"

namespace proctor {
namespace {

using namespace testing;
using std::chrono::milliseconds;

TEST(LogFile, WritesOneLinePerResultAsItArises) {
    testing::TemporaryDirectory dir;
    const std::string path = dir.file("run.log");
    auto log = LogFile::open_configured(logging_to(path));
    ASSERT_TRUE(log.ok());
    ASSERT_NE(log.value(), nullptr);

    const std::pair<TestResult, std::string_view> cases[] = {
        {result_of(entry_named("alpha"), TestOutcome::ok()), "ok alpha\n"},
        {result_of(entry_named("timed"), TestOutcome::ok(), "", std::chrono::nanoseconds(412'345'678)),
         "ok timed <0.412s>\n"},
        {result_of(entry_named("beta"), TestOutcome::failed(), "captured output is not logged"), "failed beta\n"},
        {result_of(entry_named("late"), TestOutcome::failed_with_message("panicked after reporting success")),
         "failed: panicked after reporting success late\n"},
        {result_of(entry_named("gamma"),
                   TestOutcome::failed_with_message("panic did not contain expected string\n"
                                                    "      panic message: \"x\"\n"
                                                    " expected substring: \"y\""),
                   "", milliseconds(1500)),
         "failed: panic did not contain expected string\n"
         "      panic message: \"x\"\n"
         " expected substring: \"y\" gamma <1.500s>\n"},
        {result_of(entry_named("delta").ignored("needs network"), TestOutcome::ignored()),
         "ignored: needs network delta\n"},
        {result_of(entry_named("eps").ignored(), TestOutcome::ignored()), "ignored eps\n"},
        {result_of(bench("zeta", nullptr), TestOutcome::measured(BenchSummary{0, 1500, 1000, 1250, 7})),
         "      1,500.00 ns/iter (+/- 250.00) = 7 MB/s zeta\n"},
        {result_of(entry_named("eta"), TestOutcome::time_limit_exceeded(), "", milliseconds(1234)),
         "failed (time limit exceeded) eta <1.234s>\n"},
    };
    std::string expected;
    for (const auto& [result, line] : cases) {
        EXPECT_EQ(log.value()->write_result(result), std::nullopt);
        expected += line;
        // On disk at once, while the file is still open.
        EXPECT_EQ(read_file(path), expected);
    }
}

TEST(LogFile, OpeningEmptiesAnExistingFile) {
    testing::TemporaryDirectory dir;
    const std::string path = dir.file("run.log");
    write_file(path, "a line from the last run\n");
    auto log = LogFile::open_configured(logging_to(path));
    ASSERT_TRUE(log.ok());
    // Opening alone leaves the file empty, before anything is logged.
    EXPECT_EQ(read_file(path), "");
}

TEST(LogFile, NoneWithoutAConfiguredPath) {
    auto log = LogFile::open_configured(RunOptions{});
    ASSERT_TRUE(log.ok());
    EXPECT_EQ(log.value(), nullptr);
}

TEST(LogFile, PathsThatCannotBeCreatedFail) {
    testing::TemporaryDirectory dir;
    // Neither a path inside a missing directory nor the path given for an empty name can be
    // created as a file.
    for (const std::string& path : {dir.file("missing/run.log"), dir.file("")}) {
        auto log = LogFile::open_configured(logging_to(path));
        ASSERT_FALSE(log.ok()) << path;
        EXPECT_EQ(log.error().kind, IoError::Kind::os);
        // The description carries the operating system's error code text.
        EXPECT_NE(log.error().description.find("(os error "), std::string::npos) << log.error().description;
    }
}

}  // namespace
}  // namespace proctor
