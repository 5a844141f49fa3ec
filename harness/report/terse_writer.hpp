#pragma once

#include <string>

#include "report/piece_writer.hpp"
#include "report/report_writer.hpp"

namespace proctor {

// The compact console report: one character per passing or ignored test,
// 87 to a line, and a line per failure.
class TerseWriter final : public NoOpReportWriter {
public:
    explicit TerseWriter(const WriterSettings& settings);

    IoStatus on_test_discovered(const TestEntry& entry, std::string_view kind_word) override;

    IoStatus on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    IoStatus on_test_start(const TestEntry& entry) override;
    IoStatus on_timeout(const TestEntry& entry) override;
    IoStatus on_result(const TestResult& result, const RunTally& tally) override;
    IoResult<bool> on_run_finish(const RunTally& tally) override;
    void write_abrupt_ending(ByteSink& out, const RunTally& tally, const AbruptEnding& ending) const override;

private:
    IoStatus write_short_result(std::string_view character, Color color);
    IoStatus write_failure_line(const TestEntry& entry);
    IoStatus write_bench_line(const TestResult& result);
    std::string progress_text() const;
    IoStatus write_single_ignored_note(const RunTally& tally);

    PieceWriter out_;
    std::size_t name_width_;
    bool multithreaded_;
    std::uint64_t test_count_ = 0;   // results shown as a character or a failure line
    std::uint64_t test_column_ = 0;  // characters on the current progress line
    std::uint64_t total_test_count_ = 0;
};

}  // namespace proctor
