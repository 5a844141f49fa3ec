/*
 * Walks the selection once, handing each entry to the format's listing writer and, when
 * configured, to the log file, while counting tests, benchmarks and ignored entries for the
 * writer's closing summary. The first failing write ends the walk and its error is returned.
 */
#include "report/write_listing.hpp"

#include "report/log_file.hpp"
#include "report/make_report_writer.hpp"

namespace proctor {

IoStatus write_listing(const RunOptions& options, const std::vector<TestEntry>& selection, ColorTerminal& output) {
    const std::unique_ptr<ReportWriter> writer = make_listing_writer(options.format, output);
    // Opened before the writer's first call, so a failed open leaves the console untouched.
    auto opened = LogFile::open_configured(options);
    if (!opened) return opened.error();
    const std::unique_ptr<LogFile> log = std::move(opened.value());

    DiscoveryTally tally;
    if (auto error = writer->on_discovery_start()) return error;
    for (const TestEntry& entry : selection) {
        const bool benchmark = entry.is_benchmark();
        const std::string_view kind_word = benchmark ? "benchmark" : "test";
        // One test picks both the kind word and the counter, so each entry is counted exactly
        // once.
        ++(benchmark ? tally.benchmarks : tally.tests);
        if (entry.ignore) ++tally.ignored;
        if (auto error = writer->on_test_discovered(entry, kind_word)) return error;
        if (log) {
            if (auto error = log->write_listed(entry, kind_word)) return error;
        }
    }
    return writer->on_discovery_finish(tally);
}

}  // namespace proctor
