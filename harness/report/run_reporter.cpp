/*
 * Sits between a run and its outputs. It forwards each event to the report writer and, when they
 * are present, to a JUnit file and a log file, and it keeps the tally the writer reads. create
 * opens the configured log first and returns its error without building a reporter. A result goes
 * to the JUnit file, then the log, then the writer, and only then into the tally, so each of them
 * sees the tally without that result. The first write error stops that sequence.
 */
#include "report/run_reporter.hpp"

#include <stdexcept>

#include "platform/process.hpp"
#include "report/junit_file.hpp"
#include "report/log_file.hpp"

namespace proctor {

IoResult<std::unique_ptr<RunReporter>> RunReporter::create(const RunOptions& options,
                                                           std::unique_ptr<ReportWriter> writer,
                                                           std::unique_ptr<JunitFile> junit_file) {
    auto log = LogFile::open_configured(options);
    if (!log) return log.error();
    return std::unique_ptr<RunReporter>(
        new RunReporter(std::move(writer), std::move(log.value()), std::move(junit_file), options));
}

RunReporter::RunReporter(std::unique_ptr<ReportWriter> writer, std::unique_ptr<LogFile> log,
                         std::unique_ptr<JunitFile> junit_file, const RunOptions& options)
    : writer_(std::move(writer)),
      log_(std::move(log)),
      junit_file_(std::move(junit_file)),
      fail_fast_(options.fail_fast) {
    tally_.show_output = options.show_output;
}

RunReporter::~RunReporter() = default;

IoStatus RunReporter::on_filtered_out(std::uint64_t count) {
    tally_.filtered_out = count;
    return {};
}

IoStatus RunReporter::on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    tally_.total = test_count;
    // One slot per announced test; this vector is what the writer later receives as the names in
    // an abrupt ending.
    abrupt_names_.resize(test_count);
    if (auto error = writer_->on_run_start(test_count, shuffle_seed)) return error;
    if (junit_file_) {
        // The start time is recorded only with a JUnit file, which is the only user of the elapsed
        // time passed in on_result.
        started_ = std::chrono::steady_clock::now();
        return junit_file_->on_run_start(platform::system_time_since_epoch());
    }
    return {};
}

IoStatus RunReporter::on_test_start(const TestEntry& entry) { return writer_->on_test_start(entry); }

IoStatus RunReporter::on_timeout(const TestEntry& entry) { return writer_->on_timeout(entry); }

IoStatus RunReporter::on_result(TestResult result) {
    if (junit_file_) {
        if (auto error = junit_file_->on_result(result, tally_, std::chrono::steady_clock::now() - started_)) {
            return error;
        }
    }
    if (log_) {
        if (auto error = log_->write_result(result)) return error;
    }
    if (auto error = writer_->on_result(result, tally_)) return error;
    // Done last, so the result is moved only after every output has read it.
    add_to_tally(tally_, std::move(result));
    return {};
}

IoResult<bool> RunReporter::on_run_finish(std::chrono::nanoseconds elapsed) {
    tally_.elapsed = elapsed;
    // Fail-fast abandons running tests, so only a complete run must account for every test.
    if (!fail_fast_ && tally_.passed + tally_.failed + tally_.ignored + tally_.measured != tally_.total) {
        throw std::logic_error("run finished with results that do not add up to the announced test count");
    }
    IoResult<bool> succeeded = writer_->on_run_finish(tally_);
    // The JUnit file is finished only when the writer succeeded; the writer's error or answer is
    // returned as it is.
    if (succeeded && junit_file_) {
        if (auto error = junit_file_->on_run_finish(tally_)) return *error;
    }
    return succeeded;
}

void RunReporter::write_abrupt_ending(ByteSink& report, AbruptEnding ending) {
    if (junit_file_) junit_file_->write_abrupt_ending(tally_, ending);
    if (log_) log_->write_abrupt_lines(ending.running);
    // The ending is taken by value, so its names can be replaced with the reporter's own before
    // the writer sees it.
    ending.names = abrupt_names_;
    writer_->write_abrupt_ending(report, tally_, ending);
}

}  // namespace proctor
