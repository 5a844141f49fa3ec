/*
 * Prints the compact console report. Each passing or ignored test adds one coloured character, a
 * full line of 87 ends with its " count/total", and each failure gets a line of its own that first
 * closes a partly filled line. test_count_, test_column_ and total_test_count_ are shared by these
 * steps and by write_abrupt_ending, which continues the same numbering without changing them. At
 * the end of a run it writes the successes and failures sections, the summary and, for a run of
 * one ignored test, that test's reason.
 */
#include "report/terse_writer.hpp"

#include "report/console_parts.hpp"
#include "report/texts.hpp"

namespace proctor {
namespace {

// A progress line holds this many characters before its " count/total".
constexpr std::uint64_t characters_per_line = 87;

}  // namespace

TerseWriter::TerseWriter(const WriterSettings& settings)
    : out_(*settings.output, settings.use_color),
      name_width_(settings.name_width),
      multithreaded_(settings.multithreaded) {}

IoStatus TerseWriter::on_test_discovered(const TestEntry& entry, std::string_view kind_word) {
    return out_.plain(listing_line_text(entry, kind_word));
}

IoStatus TerseWriter::on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    total_test_count_ = test_count;
    return out_.plain(run_start_text(test_count, shuffle_seed));
}

IoStatus TerseWriter::on_test_start(const TestEntry& entry) {
    // Only benchmark lines carry a head; with several tests at once it waits for the result.
    if (multithreaded_ || entry.alignment != NameAlignment::padded) return {};
    return out_.plain(test_head_text(entry, name_width_));
}

IoStatus TerseWriter::on_timeout(const TestEntry& entry) { return out_.plain(long_running_text(entry)); }

IoStatus TerseWriter::on_result(const TestResult& result, const RunTally&) {
    switch (result.outcome.kind()) {
    case TestOutcome::Kind::ok: return write_short_result(".", colors::green);
    case TestOutcome::Kind::ignored: return write_short_result("i", colors::yellow);
    case TestOutcome::Kind::failed:
    case TestOutcome::Kind::failed_with_message:
    case TestOutcome::Kind::time_limit_exceeded: return write_failure_line(result.entry);
    // Benchmark lines leave test_count_ and test_column_ alone, so benchmarks never appear in the
    // progress count.
    case TestOutcome::Kind::measured: return write_bench_line(result);
    }
    return {};
}

// The character and, when it fills the line, the progress text, in one call.
IoStatus TerseWriter::write_short_result(std::string_view character, Color color) {
    // The count and the column include this test. For a run of 200, the 87th character on a line
    // makes the progress read " 87/200" and starts a new line.
    ++test_count_;
    ++test_column_;
    const std::string progress = test_column_ == characters_per_line ? progress_text() : std::string();
    if (test_column_ == characters_per_line) test_column_ = 0;
    return out_.pieces({{character, color}, {progress}});
}

IoStatus TerseWriter::write_failure_line(const TestEntry& entry) {
    // The progress is taken before this test is counted: after five dots of seven it reads " 5/7"
    // and the failure line follows. At column 0 nothing comes before the name.
    const std::string progress = test_column_ != 0 ? progress_text() : std::string();
    ++test_count_;
    test_column_ = 0;
    return out_.pieces({{progress}, {std::string(entry.name) + " --- "}, {"FAILED", colors::red}, {"\n"}});
}

IoStatus TerseWriter::write_bench_line(const TestResult& result) {
    // In single-threaded mode the head already went out in on_test_start.
    const std::string head = multithreaded_ ? test_head_text(result.entry, name_width_) : std::string();
    return out_.pieces(
        {{head}, {"bench", colors::cyan}, {": " + bench_summary_text(result.outcome.summary()) + "\n"}});
}

// " count/total" and a line feed, ending the progress line.
std::string TerseWriter::progress_text() const {
    return " " + std::to_string(test_count_) + "/" + std::to_string(total_test_count_) + "\n";
}

IoResult<bool> TerseWriter::on_run_finish(const RunTally& tally) {
    if (tally.show_output) {
        if (auto error = write_section(out_, "successes", tally.successes)) return *error;
    }
    // Tests over their time limit are counted as failed but not listed here.
    if (tally.failed != 0) {
        if (auto error = write_section(out_, "failures", tally.failures)) return *error;
    }
    if (auto error = write_summary(out_, tally)) return *error;
    if (auto error = write_single_ignored_note(tally)) return *error;
    return tally.failed == 0;
}

// A run of one ignored test would otherwise hide why it was ignored.
IoStatus TerseWriter::write_single_ignored_note(const RunTally& tally) {
    // Only when one test was announced and that one test was ignored.
    if (total_test_count_ != 1 || tally.ignores.size() != 1) return {};
    const TestOutput& ignored = tally.ignores.front();
    // The outcome's own message wins over the entry's ignore message.
    const std::optional<std::string_view> reason =
        !ignored.note.empty() ? std::optional<std::string_view>(ignored.note) : ignored.entry.ignore_message;
    if (!reason) return {};
    return out_.plain("test: " + std::string(ignored.entry.name) + ", ignore_message: " + std::string(*reason) + "\n\n");
}

// Each running test gets the failure line it would have had.
void TerseWriter::write_abrupt_ending(ByteSink& out, const RunTally& tally, const AbruptEnding& ending) const {
    // An interrupted run gets nothing from this writer.
    if (ending.interrupted) return;
    // These are local copies, since the method is const; the count goes on from the results
    // already shown.
    std::uint64_t count = test_count_;
    bool mid_line = test_column_ != 0;
    for (const RunningTest& test : ending.running) {
        // Only the first running test closes a partly filled line, with the count as it stood
        // before the ending.
        if (mid_line) {
            out.put(" ");
            put_decimal(out, count);
            out.put("/");
            put_decimal(out, total_test_count_);
            out.put("\n");
            mid_line = false;
        }
        ++count;
        out.put(test.entry->name);
        out.put(" --- FAILED\n");
    }
    if (tally.show_output) put_section(out, "successes", tally.successes, {}, ending.names);
    // Running tests count as failures in the sections and the summary, so two running tests bring
    // a failures section even when tally.failed is 0.
    if (tally.failed + ending.running.size() != 0) {
        put_section(out, "failures", tally.failures, ending.running, ending.names);
    }
    put_abrupt_summary(out, tally, tally.failed + ending.running.size(), ending.elapsed);
}

}  // namespace proctor
