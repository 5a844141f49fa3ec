#pragma once

#include "core/output_stream.hpp"
#include "report/report_writer.hpp"

namespace proctor {

// Reports a run or a listing as JSON event lines: one object per line,
// written as "{ ", members joined by ", ", " }" and a line feed. Each line is
// built whole and handed to the stream in a single write, so a run that is
// killed has reported every finished line; only a line longer than 1 MiB (a
// test's large output) goes out in parts as it is built, so that the output
// is not held twice. Never uses colour.
class JsonWriter final : public NoOpReportWriter {
public:
    explicit JsonWriter(OutputStream& output) : output_(output) {}

    IoStatus on_discovery_start() override;
    IoStatus on_test_discovered(const TestEntry& entry, std::string_view kind_word) override;
    IoStatus on_discovery_finish(const DiscoveryTally& tally) override;

    IoStatus on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) override;
    IoStatus on_test_start(const TestEntry& entry) override;
    IoStatus on_timeout(const TestEntry& entry) override;
    IoStatus on_result(const TestResult& result, const RunTally& tally) override;
    IoResult<bool> on_run_finish(const RunTally& tally) override;
    void write_abrupt_ending(ByteSink& out, const RunTally& tally, const AbruptEnding& ending) const override;

private:
    OutputStream& output_;
};

}  // namespace proctor
