#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/io_status.hpp"
#include <proctor/test_entry.hpp>
#include "core/test_result.hpp"
#include "report/run_tally.hpp"

namespace proctor {

// Everything written about a run or a listing goes through one of these.
// Operations 1-3 serve a listing, 4-8 a run. Each answers done or a write error.
class ReportWriter {
public:
    virtual ~ReportWriter() = default;

    virtual IoStatus on_discovery_start() = 0;
    // kind_word is "test" or "benchmark".
    virtual IoStatus on_test_discovered(const TestEntry& entry, std::string_view kind_word) = 0;
    virtual IoStatus on_discovery_finish(const DiscoveryTally& tally) = 0;

    virtual IoStatus on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) = 0;
    virtual IoStatus on_test_start(const TestEntry& entry) = 0;
    virtual IoStatus on_timeout(const TestEntry& entry) = 0;
    // `tally` does not yet include `result`.
    virtual IoStatus on_result(const TestResult& result, const RunTally& tally) = 0;
    // Answers whether the run succeeded: exactly when tally.failed is 0.
    virtual IoResult<bool> on_run_finish(const RunTally& tally) = 0;
};

}  // namespace proctor
