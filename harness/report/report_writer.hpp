#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <proctor/test_entry.hpp>

#include "core/io_status.hpp"
#include "core/run_options.hpp"
#include "core/test_result.hpp"
#include "report/abrupt_ending.hpp"
#include "report/byte_sink.hpp"
#include "report/run_tally.hpp"
#include "term/color_terminal.hpp"

namespace proctor {

// Everything written about a run or a listing goes through one of these, on
// the coordinating thread only. A listing makes the calls
//   on_discovery_start, on_test_discovered per entry, on_discovery_finish;
// a run makes
//   on_run_start, then per test on_test_start, at most one on_timeout and
//   on_result, then on_run_finish.
// Every operation answers done or the write error that stops the run.
class ReportWriter {
public:
    virtual ~ReportWriter() = default;

    // A listing begins, before its first entry.
    virtual IoStatus on_discovery_start() = 0;
    // One listed entry; kind_word is "test" or "benchmark".
    virtual IoStatus on_test_discovered(const TestEntry& entry, std::string_view kind_word) = 0;
    // The listing is complete; the tally counts what was listed.
    virtual IoStatus on_discovery_finish(const DiscoveryTally& tally) = 0;

    // The run begins with `test_count` tests, in shuffled order when a seed is given.
    virtual IoStatus on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) = 0;
    // A test is started (with several threads, others may be running).
    virtual IoStatus on_test_start(const TestEntry& entry) = 0;
    // A test is still running after the long-running warning time.
    virtual IoStatus on_timeout(const TestEntry& entry) = 0;
    // A test has finished; `tally` does not yet include `result`. It will list
    // it next (see RunTally::list_for), with its output: a writer that needs
    // the output later reads it there instead of keeping a copy.
    virtual IoStatus on_result(const TestResult& result, const RunTally& tally) = 0;
    // The run is over. Answers whether it succeeded: exactly when tally.failed is 0.
    virtual IoResult<bool> on_run_finish(const RunTally& tally) = 0;

    // The process is ending in the middle of the run: puts into `out` what the
    // report still needs to be complete, as if each running test had failed
    // with its message and the run had then finished. Called on the thread
    // that ends the process, possibly in a signal handler, at a moment when no
    // other operation is under way: it must not allocate, lock or throw, and
    // reads only its own state, `tally` and `ending`. Never colours.
    virtual void write_abrupt_ending(ByteSink& out, const RunTally& tally, const AbruptEnding& ending) const = 0;
};

// A writer that writes nothing: a base for writers that use only some operations.
class NoOpReportWriter : public ReportWriter {
public:
    IoStatus on_discovery_start() override { return {}; }
    IoStatus on_test_discovered(const TestEntry&, std::string_view) override { return {}; }
    IoStatus on_discovery_finish(const DiscoveryTally&) override { return {}; }
    IoStatus on_run_start(std::uint64_t, std::optional<std::uint64_t>) override { return {}; }
    IoStatus on_test_start(const TestEntry&) override { return {}; }
    IoStatus on_timeout(const TestEntry&) override { return {}; }
    IoStatus on_result(const TestResult&, const RunTally&) override { return {}; }
    IoResult<bool> on_run_finish(const RunTally& tally) override { return tally.failed == 0; }
    void write_abrupt_ending(ByteSink&, const RunTally&, const AbruptEnding&) const override {}
};

// What a writer is created with (a listing uses no colour, width 0, single-threaded, no limits).
struct WriterSettings {
    ColorTerminal* output = nullptr;  // standard output, through the terminal object or plain
    bool use_color = false;
    std::size_t name_width = 0;  // longest benchmark name in the registry
    bool multithreaded = false;
    std::optional<TimeLimits> time_limits;
};

}  // namespace proctor
