#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/run_options.hpp"
#include "core/test_result.hpp"
#include "report/junit_file.hpp"
#include "report/report_writer.hpp"
#include "report/run_tally.hpp"

namespace proctor {

class LogFile;

// Turns each report call of a run into a call of the JUnit file when there is
// one, a log line, a writer call and a tally update, in that order (so that
// the file never holds less than the console shows); a failed step ends the
// call with its error.
class RunReporter {
public:
    // Opens (creates or empties) the log file when one is configured;
    // `junit_file`, when given, receives the run's JUnit document too.
    static IoResult<std::unique_ptr<RunReporter>> create(const RunOptions& options,
                                                         std::unique_ptr<ReportWriter> writer,
                                                         std::unique_ptr<JunitFile> junit_file = nullptr);
    ~RunReporter();

    IoStatus on_filtered_out(std::uint64_t count);
    IoStatus on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed);
    IoStatus on_test_start(const TestEntry& entry);
    IoStatus on_timeout(const TestEntry& entry);
    // Takes the result over: its captured output ends up in the tally, the one
    // copy the writers read.
    IoStatus on_result(TestResult result);
    // Answers whether the run succeeded. Without fail-fast every announced test
    // must have been reported by now; a run that breaks this is a harness bug and
    // gets std::logic_error.
    IoResult<bool> on_run_finish(std::chrono::nanoseconds elapsed);

    // The process is ending in the middle of the run: the JUnit file gets the
    // rest of its document, the log a failed line for each running test, and
    // `report` (where the writer's output goes) what the writer needs to
    // finish the report. For a signal handler, at a moment when no other call of
    // this reporter is under way: allocates nothing, takes no lock.
    // `ending.names` is filled in here.
    void write_abrupt_ending(ByteSink& report, AbruptEnding ending);

    const RunTally& tally() const { return tally_; }

private:
    RunReporter(std::unique_ptr<ReportWriter> writer, std::unique_ptr<LogFile> log,
                std::unique_ptr<JunitFile> junit_file, const RunOptions& options);

    std::unique_ptr<ReportWriter> writer_;
    std::unique_ptr<LogFile> log_;
    std::unique_ptr<JunitFile> junit_file_;
    std::chrono::steady_clock::time_point started_;  // when the run started, for the JUnit file
    RunTally tally_;
    bool fail_fast_ = false;
    // Room to sort names in an abrupt ending: one per test of the run.
    std::vector<std::string_view> abrupt_names_;
};

}  // namespace proctor
