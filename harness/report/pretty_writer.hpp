/*
 * Declares the console report writer, which overrides the listing and run operations of
 * NoOpReportWriter. Between calls it keeps the piece writer its output goes through, the width
 * used to pad benchmark names, whether several tests run at once, and the optional time limits
 * that decide duration suffixes.
 */
#pragma once

#include "report/piece_writer.hpp"
#include "report/report_writer.hpp"

namespace proctor {

// The default console report: one line per test, then the sections and the summary.
class PrettyWriter final : public NoOpReportWriter {
public:
    explicit PrettyWriter(const WriterSettings& settings);

    IoStatus on_test_discovered(const TestEntry& entry, std::string_view kind_word) override;
    IoStatus on_discovery_finish(const DiscoveryTally& tally) override;

    IoStatus on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    IoStatus on_test_start(const TestEntry& entry) override;
    IoStatus on_timeout(const TestEntry& entry) override;
    IoStatus on_result(const TestResult& result, const RunTally& tally) override;
    IoResult<bool> on_run_finish(const RunTally& tally) override;
    void write_abrupt_ending(ByteSink& out, const RunTally& tally, const AbruptEnding& ending) const override;

private:
    PieceWriter out_;
    // Benchmark names shorter than this are padded up to it in test heads, and longer ones are
    // left whole.
    std::size_t name_width_;
    bool multithreaded_;
    std::optional<TimeLimits> time_limits_;
};

}  // namespace proctor
