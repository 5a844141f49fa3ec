/*
 * Writes the human-readable console report through a PieceWriter. With one test at a time, a
 * test's head goes out at on_test_start and its outcome follows at on_result. With several tests
 * at once, on_result writes the whole line. on_run_finish writes the output and failure sections
 * and the summary, and its answer says whether the run passed. write_abrupt_ending builds the same
 * kind of ending on a ByteSink for a run cut short.
 */
#include "report/pretty_writer.hpp"

#include "report/console_parts.hpp"
#include "report/texts.hpp"

namespace proctor {
namespace {

// "1 test", "0 tests", "3 benchmarks".
std::string count_text(std::uint64_t count, std::string_view word) {
    // The word gets an "s" for every count but 1: 0 gives "0 tests", 1 gives "1 test".
    return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

}  // namespace

PrettyWriter::PrettyWriter(const WriterSettings& settings)
    : out_(*settings.output, settings.use_color),
      name_width_(settings.name_width),
      multithreaded_(settings.multithreaded),
      time_limits_(settings.time_limits) {}

IoStatus PrettyWriter::on_test_discovered(const TestEntry& entry, std::string_view kind_word) {
    return out_.plain(listing_line_text(entry, kind_word));
}

IoStatus PrettyWriter::on_discovery_finish(const DiscoveryTally& tally) {
    // A blank line separates the listed entries from the counts, but only when something was
    // listed. An empty listing writes just "0 tests, 0 benchmarks\n".
    const std::string_view gap = tally.tests != 0 || tally.benchmarks != 0 ? "\n" : "";
    return out_.pieces(
        {{gap}, {count_text(tally.tests, "test") + ", " + count_text(tally.benchmarks, "benchmark") + "\n"}});
}

IoStatus PrettyWriter::on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    return out_.plain(run_start_text(test_count, shuffle_seed));
}

IoStatus PrettyWriter::on_test_start(const TestEntry& entry) {
    // With several tests running at once the head waits for the result line.
    if (multithreaded_) return {};
    return out_.plain(test_head_text(entry, name_width_));
}

IoStatus PrettyWriter::on_timeout(const TestEntry& entry) { return out_.plain(long_running_text(entry)); }

// The whole line in one call: the head (when it is not out already), the
// outcome, the time suffix and the line feed.
IoStatus PrettyWriter::on_result(const TestResult& result, const RunTally&) {
    // A single-threaded run already wrote the head at on_test_start, so only a multithreaded run
    // puts it at the start of the line.
    const std::string head = multithreaded_ ? test_head_text(result.entry, name_width_) : std::string();
    std::string word;
    std::optional<Color> word_color;
    std::string detail;  // plain, after the word
    switch (result.outcome.kind()) {
    case TestOutcome::Kind::ok:
        word = "ok";
        word_color = colors::green;
        break;
    case TestOutcome::Kind::failed:
    case TestOutcome::Kind::failed_with_message:
        word = "FAILED";
        word_color = colors::red;
        break;
    case TestOutcome::Kind::ignored: {
        const auto reason = ignore_reason(result.entry, result.outcome);
        // The reason becomes part of the word, so it takes the same yellow.
        word = reason ? "ignored, " + std::string(*reason) : "ignored";
        word_color = colors::yellow;
        break;
    }
    case TestOutcome::Kind::measured:
        word = "bench";
        word_color = colors::cyan;
        // The summary follows the coloured word as plain text.
        detail = ": " + bench_summary_text(result.outcome.summary());
        break;
    case TestOutcome::Kind::time_limit_exceeded:
        word = "FAILED (time limit exceeded)";
        word_color = colors::red;
        break;
    }
    std::string suffix;
    std::optional<Color> suffix_color;
    // The time suffix is written only when time limits are configured and the result has a
    // duration.
    if (time_limits_ && result.duration) {
        suffix = " <" + test_duration_text(*result.duration) + ">";
        const DurationThresholds limits = time_limits_->for_kind(result.entry.kind);
        // The critical limit is checked first, so a duration at or past it is red even though it
        // also passes warn. A duration below warn keeps the suffix plain.
        if (*result.duration >= limits.critical) {
            suffix_color = colors::red;
        } else if (*result.duration >= limits.warn) {
            suffix_color = colors::yellow;
        }
    }
    // Empty pieces add no bytes, so absent parts such as the head, the detail or the suffix leave
    // no gap in the line.
    return out_.pieces({{head}, {word, word_color}, {detail}, {suffix, suffix_color}, {"\n"}});
}

IoResult<bool> PrettyWriter::on_run_finish(const RunTally& tally) {
    // Passing tests' output is shown only when show_output asks for it.
    if (tally.show_output) {
        if (auto error = write_section(out_, "successes", tally.successes)) return *error;
    }
    // Failure sections appear only when the tally counts a failure, and each only when its list is
    // non-empty.
    if (tally.failed != 0) {
        if (!tally.failures.empty()) {
            if (auto error = write_section(out_, "failures", tally.failures)) return *error;
        }
        if (!tally.time_failures.empty()) {
            if (auto error = write_section(out_, "failures (time limit exceeded)", tally.time_failures)) {
                return *error;
            }
        }
    }
    if (auto error = write_summary(out_, tally)) return *error;
    // The answer is true only when no test failed.
    return tally.failed == 0;
}

// The head of a running test is already out unless several tests run at once.
void PrettyWriter::write_abrupt_ending(ByteSink& out, const RunTally& tally, const AbruptEnding& ending) const {
    // An interrupted run writes nothing here.
    if (ending.interrupted) return;
    for (const RunningTest& test : ending.running) {
        if (multithreaded_) put_test_head(out, *test.entry, name_width_);
        // Each test still running is reported as failed, finishing the line its head began.
        out.put("FAILED\n");
    }
    if (tally.show_output) put_section(out, "successes", tally.successes, {}, ending.names);
    // Running tests are passed into the failures section, so it appears even when no failure was
    // recorded yet.
    if (!tally.failures.empty() || !ending.running.empty()) {
        put_section(out, "failures", tally.failures, ending.running, ending.names);
    }
    if (!tally.time_failures.empty()) {
        put_section(out, "failures (time limit exceeded)", tally.time_failures, {}, ending.names);
    }
    // Tests still running count as failures in the summary, on top of those the tally already
    // holds.
    put_abrupt_summary(out, tally, tally.failed + ending.running.size(), ending.elapsed);
}

}  // namespace proctor
