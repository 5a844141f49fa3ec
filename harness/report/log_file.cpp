/*
 * Writes the plain-text log. open_configured opens the configured file on an absolute path and
 * hands out a LogFile that owns the descriptor until its destructor closes it. Results and listed
 * entries are each formatted into one line and written at once. The abrupt-ending lines go through
 * an EndingSink on the same descriptor and drop errors.
 */
#include "report/log_file.hpp"

#include "platform/file.hpp"
#include "platform/process.hpp"
#include "report/byte_sink.hpp"
#include "report/texts.hpp"

namespace proctor {
namespace {

std::string result_text(const TestResult& result) {
    // The switch covers every outcome kind. The return after it only serves a value outside the
    // enum.
    switch (result.outcome.kind()) {
    case TestOutcome::Kind::ok: return "ok";
    case TestOutcome::Kind::failed: return "failed";
    case TestOutcome::Kind::failed_with_message: return "failed: " + result.outcome.message();
    case TestOutcome::Kind::ignored:
        // The reason comes from ignore_reason, which looks at both the entry and the outcome.
        // Without a reason the word stands alone.
        if (const auto reason = ignore_reason(result.entry, result.outcome)) return "ignored: " + std::string(*reason);
        return "ignored";
    case TestOutcome::Kind::measured: return bench_summary_text(result.outcome.summary());
    case TestOutcome::Kind::time_limit_exceeded: return "failed (time limit exceeded)";
    }
    return {};
}

}  // namespace

IoResult<std::unique_ptr<LogFile>> LogFile::open_configured(const RunOptions& options) {
    // A missing log path is not an error: the result is ok with a null pointer, and callers must
    // check for it.
    if (!options.log_file) return std::unique_ptr<LogFile>();
    IoResult<int> fd = platform::open_file_for_writing(platform::absolute_path(*options.log_file));
    // An open failure, such as a missing directory, is passed up and no LogFile is made.
    if (!fd) return fd.error();
    return std::unique_ptr<LogFile>(new LogFile(fd.value()));
}

LogFile::~LogFile() { platform::close_file(fd_); }

IoStatus LogFile::write_result(const TestResult& result) {
    // A message containing line feeds is written as it is, so one result can span several lines of
    // the log.
    std::string line = result_text(result) + " " + std::string(result.entry.name);
    if (result.duration) line += " <" + test_duration_text(*result.duration) + ">";
    return write_line(std::move(line));
}

IoStatus LogFile::write_listed(const TestEntry& entry, std::string_view kind_word) {
    return write_line(std::string(kind_word) + " " + std::string(entry.name));
}

void LogFile::write_abrupt_lines(std::span<const RunningTest> running) const noexcept {
    EndingSink out(fd_);
    for (const RunningTest& test : running) {
        out.put("failed: ");
        out.put(test.message);
        out.put(" ");
        // Each entry is dereferenced without a null check, so every running test must point at its
        // entry.
        out.put(test.entry->name);
        out.put("\n");
    }
}

IoStatus LogFile::write_line(std::string line) {
    // The line feed is added to the same string so that the line and its end go out in one
    // write_all call.
    line.push_back('\n');
    return platform::write_all(fd_, line);
}

}  // namespace proctor
