/*
 * Supplies helpers for the report tests. There is a colour terminal that records colour changes
 * and flushes as text, and a stream that fails after a set number of writes. There are also an
 * in-memory plain console, a temporary directory removed with its contents, file helpers, and
 * entry and result builders. report_run drives a RunReporter through a whole run in the order a
 * sequential run uses and returns the first error any step gives.
 */
#pragma once

// Fakes and builders shared by the report tests.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/output_stream.hpp"
#include "core/test_result.hpp"
#include "report/make_report_writer.hpp"
#include "report/run_reporter.hpp"
#include "term/color_terminal.hpp"

namespace proctor::testing_support {

// Renders colour changes as markers, "<2>ok</>", and, when asked, each flush as "|".
class RecordingTerminal final : public ColorTerminal {
public:
    explicit RecordingTerminal(bool mark_flushes = false) : mark_flushes_(mark_flushes) {}

    IoResult<bool> set_foreground(Color color) override {
        // The colour's number goes between angle brackets, so colour 2 renders as "<2>".
        text_ += "<" + std::to_string(color) + ">";
        return true;
    }
    IoResult<bool> reset_colors() override {
        text_ += "</>";
        return true;
    }
    IoStatus write(std::string_view bytes) override {
        text_.append(bytes);
        return {};
    }
    IoStatus flush() override {
        if (mark_flushes_) text_ += "|";
        return {};
    }
    const std::string& text() const { return text_; }

private:
    bool mark_flushes_;
    std::string text_;
};

// Accepts a number of writes, then fails every later one.
class FailingStream final : public OutputStream {
public:
    explicit FailingStream(int writes_before_failing) : writes_left_(writes_before_failing) {}
    IoStatus write(std::string_view bytes) override {
        // The counter is decremented after the test. With 2, the first two writes succeed and the
        // third fails; with 0, the very first write fails, and every later one fails too.
        if (writes_left_-- <= 0) return IoError::other("disk on fire");
        text_.append(bytes);
        return {};
    }
    IoStatus flush() override { return {}; }
    const std::string& text() const { return text_; }

private:
    int writes_left_;
    std::string text_;
};

// A console writer's destination: plain bytes in memory.
struct PlainConsole {
    StringOutputStream stream;
    // This must stay declared after stream, so that stream exists when the terminal is bound to
    // it.
    PlainTerminal terminal{stream};

    WriterSettings settings(bool multithreaded = false, std::optional<TimeLimits> time_limits = std::nullopt) {
        // Never coloured and width 0; only the threading mode and the time limits vary.
        return WriterSettings{&terminal, false, 0, multithreaded, time_limits};
    }
    const std::string& text() const { return stream.text(); }
};

// A fresh directory under the system temporary directory, removed with its files.
class TempDir {
public:
    TempDir() {
        std::random_device random;
        // The random number keeps separate test runs from sharing a directory name.
        path_ = std::filesystem::temp_directory_path() / ("proctor_report_test_" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void write_file(const std::string& path, std::string_view text) {
    // The temporary stream is closed at the end of the statement, so the file is complete once the
    // call returns.
    std::ofstream(path, std::ios::binary) << text;
}

inline RunOptions logging_to(std::string path) {
    RunOptions options;
    options.log_file = std::move(path);
    return options;
}

inline TestEntry entry_named(std::string_view name) {
    TestEntry entry;
    entry.name = name;
    return entry;
}

inline TestResult result_of(const TestEntry& entry, TestOutcome outcome, std::string output = {},
                            std::optional<std::chrono::nanoseconds> duration = std::nullopt) {
    return TestResult{entry, std::move(outcome), duration, std::move(output)};
}

// Reports a whole run through a reporter over `writer`, each test started just
// before its result as a sequential run does, and answers on_run_finish.
inline IoResult<bool> report_run(std::unique_ptr<ReportWriter> writer, const std::vector<TestResult>& results,
                                 const RunOptions& options = {}, std::uint64_t filtered_out = 0,
                                 std::optional<std::uint64_t> shuffle_seed = std::nullopt) {
    auto created = RunReporter::create(options, std::move(writer));
    if (!created) return created.error();
    RunReporter& reporter = *created.value();
    // The filtered count must be set before the run starts so that it reaches the summary.
    if (auto error = reporter.on_filtered_out(filtered_out)) return *error;
    if (auto error = reporter.on_run_start(results.size(), shuffle_seed)) return *error;
    for (const TestResult& result : results) {
        if (auto error = reporter.on_test_start(result.entry)) return *error;
        if (auto error = reporter.on_result(result)) return *error;
    }
    // A fixed 10 ms elapsed keeps the summary's "finished in 0.01s" stable.
    return reporter.on_run_finish(std::chrono::milliseconds(10));
}

}  // namespace proctor::testing_support
