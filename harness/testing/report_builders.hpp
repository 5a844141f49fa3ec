#pragma once

// What the report tests build runs from: entries, results, options, a plain
// console, and a whole run driven through a reporter.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/test_result.hpp"
#include "report/make_report_writer.hpp"
#include "report/run_reporter.hpp"
#include "term/color_terminal.hpp"
#include "testing/recording_output_stream.hpp"

namespace proctor::testing {

// A console writer's destination: plain bytes in memory.
struct PlainConsole {
    RecordingOutputStream stream;
    PlainTerminal terminal{stream};

    WriterSettings settings(bool multithreaded = false, std::optional<TimeLimits> time_limits = std::nullopt) {
        return WriterSettings{&terminal, false, 0, multithreaded, time_limits};
    }
    std::string text() const { return stream.text(); }
};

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
    return TestResult{entry, std::move(outcome), duration, std::move(output), {}, {}};
}

// Reports a whole run through a reporter over `writer`, each test started just
// before its result as a sequential run does, and answers on_run_finish.
inline IoResult<bool> report_run(std::unique_ptr<ReportWriter> writer, const std::vector<TestResult>& results,
                                 const RunOptions& options = {}, std::uint64_t filtered_out = 0,
                                 std::optional<std::uint64_t> shuffle_seed = std::nullopt) {
    auto created = RunReporter::create(options, std::move(writer));
    if (!created) return created.error();
    RunReporter& reporter = *created.value();
    if (auto error = reporter.on_filtered_out(filtered_out)) return *error;
    if (auto error = reporter.on_run_start(results.size(), shuffle_seed)) return *error;
    for (const TestResult& result : results) {
        if (auto error = reporter.on_test_start(result.entry)) return *error;
        if (auto error = reporter.on_result(result)) return *error;
    }
    return reporter.on_run_finish(std::chrono::milliseconds(10));
}

}  // namespace proctor::testing
