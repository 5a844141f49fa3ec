#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <proctor/test_entry.hpp>

#include "core/io_status.hpp"
#include "core/run_options.hpp"
#include "core/test_result.hpp"
#include "report/abrupt_ending.hpp"

namespace proctor {

// The plain-text log of a run or a listing: one line per result or listed
// entry, each written to the file with one write as it arises, so a run that
// hangs or is killed has logged everything up to that point.
class LogFile {
public:
    // The log file the options name (made absolute, as every path the harness
    // is given), created or emptied when it exists; null when no log file is configured.
    static IoResult<std::unique_ptr<LogFile>> open_configured(const RunOptions& options);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // "<result text> <name>", then " <0.412s>" when the result has a duration.
    IoStatus write_result(const TestResult& result);
    // "<kind word> <name>"
    IoStatus write_listed(const TestEntry& entry, std::string_view kind_word);
    // "failed: <message> <name>" for each running test of a run that ends
    // abruptly; safe in a signal handler, write errors dropped.
    void write_abrupt_lines(std::span<const RunningTest> running) const noexcept;

private:
    explicit LogFile(int fd) : fd_(fd) {}
    IoStatus write_line(std::string line);

    int fd_;
};

}  // namespace proctor
