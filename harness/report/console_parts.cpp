/*
 * Builds the console report text that the pretty and terse writers share: test heads, the
 * run-start line, listing lines, the captured-output section and the closing summaries. Heads and
 * sections are written once against ByteSink. The std::string forms wrap a StringSink around the
 * put_ form, and the PieceWriter forms either stream into a sink or pass coloured pieces. The
 * normal summary and the abrupt summary share put_summary_counts, so their counts read the same.
 */
#include "report/console_parts.hpp"

#include <algorithm>
#include <utility>

#include "report/texts.hpp"

namespace proctor {
namespace {

// Checks run in order. An ignored entry has no mode text even when it also expects a failure, and
// an expected failure takes priority over compile_fail and no_run.
std::optional<std::string_view> mode_text(const TestEntry& entry) {
    if (entry.ignore) return std::nullopt;
    if (entry.failure_expectation.kind != FailureExpectation::Kind::none) return "should panic";
    if (entry.compile_fail) return "compile fail";
    if (entry.no_run) return "compile";
    return std::nullopt;
}

}  // namespace

std::string test_head_text(const TestEntry& entry, std::size_t name_width) {
    std::string head;
    StringSink sink(head);
    put_test_head(sink, entry, name_width);
    return head;
}

void put_test_head(ByteSink& out, const TestEntry& entry, std::size_t name_width) {
    out.put("test ");
    out.put(entry.name);
    if (entry.alignment == NameAlignment::padded) {
        // Only padded entries are filled. For name "ab" and name_width 5, three spaces are added;
        // a name at or beyond the width gets none.
        for (std::size_t width = entry.name.size(); width < name_width; ++width) out.put(" ");
    }
    if (auto mode = mode_text(entry)) {
        out.put(" - ");
        out.put(*mode);
    }
    out.put(" ... ");
}

std::string run_start_text(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    // Only a count of exactly 1 is singular, so 0 reads "running 0 tests".
    std::string text = "\nrunning " + std::to_string(test_count) + (test_count == 1 ? " test" : " tests");
    if (shuffle_seed) text += " (shuffle seed: " + std::to_string(*shuffle_seed) + ")";
    return text + "\n";
}

std::string long_running_text(const TestEntry& entry) {
    return "test " + std::string(entry.name) + " has been running for over 60 seconds\n";
}

std::string listing_line_text(const TestEntry& entry, std::string_view kind_word) {
    return std::string(entry.name) + ": " + std::string(kind_word) + "\n";
}

IoStatus write_section(PieceWriter& out, std::string_view title, const std::vector<TestOutput>& tests) {
    // The names vector has one slot per test, so put_section never drops a name here. No running
    // tests are passed.
    std::vector<std::string_view> names(tests.size());
    return out.streamed([&](ByteSink& sink) { put_section(sink, title, tests, {}, names); });
}

void put_section(ByteSink& out, std::string_view title, std::span<const TestOutput> tests,
                 std::span<const RunningTest> running, std::span<std::string_view> names) {
    const auto put_title_line = [&] {
        out.put("\n");
        out.put(title);
        out.put(":\n");
    };
    const auto put_block_head = [&](std::string_view name) {
        out.put("---- ");
        out.put(name);
        out.put(" stdout ----\n");
    };
    put_title_line();
    // The blank line after the title appears only when at least one block follows. A running test
    // always gets a block, even with empty output.
    const bool any_output = !running.empty() || std::any_of(tests.begin(), tests.end(), [](const TestOutput& test) {
                                return !test.output.empty() || !test.note.empty();
                            });
    if (any_output) out.put("\n");
    std::size_t name_count = 0;
    const auto add_name = [&](std::string_view name) {
        // Names beyond the span's room are silently left out, and the list printed later holds
        // only the stored ones.
        if (name_count < names.size()) names[name_count++] = name;
    };
    for (const TestOutput& test : tests) {
        add_name(test.entry.name);
        // The name is stored before this check, so tests without output still appear in the name
        // list.
        if (test.output.empty() && test.note.empty()) continue;
        put_block_head(test.entry.name);
        put_utf8_lossy(out, test.output);
        put_utf8_lossy(out, test.note);
        out.put("\n");
    }
    for (const RunningTest& test : running) {
        add_name(test.entry->name);
        put_block_head(test.entry->name);
        put_utf8_lossy(out, test.output);
        out.put("note: ");
        put_utf8_lossy(out, test.message);
        out.put("\n");
    }
    put_title_line();
    // Only the filled prefix is sorted, in byte order of the string_views; slots past name_count
    // are left as they were.
    std::sort(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(name_count));
    for (std::size_t i = 0; i < name_count; ++i) {
        out.put("    ");
        out.put(names[i]);
        out.put("\n");
    }
}

namespace {

// ". 3 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out"
void put_summary_counts(ByteSink& out, const RunTally& tally, std::uint64_t failed) {
    // The failed count comes in as its own argument so that the abrupt summary can pass a count
    // that includes tests still running.
    const std::pair<std::uint64_t, std::string_view> counts[] = {{tally.passed, " passed; "},
                                                                 {failed, " failed; "},
                                                                 {tally.ignored, " ignored; "},
                                                                 {tally.measured, " measured; "},
                                                                 {tally.filtered_out, " filtered out"}};
    out.put(". ");
    for (const auto& [count, words] : counts) {
        put_decimal(out, count);
        out.put(words);
    }
}

}  // namespace

IoStatus write_summary(PieceWriter& out, const RunTally& tally) {
    std::string counts;
    StringSink sink(counts);
    put_summary_counts(sink, tally, tally.failed);
    // With no elapsed time the "; finished in" clause is left out.
    if (tally.elapsed) counts += "; finished in " + run_duration_text(*tally.elapsed);
    counts += "\n\n";
    // The result word alone carries colour: green "ok" when nothing failed, red "FAILED"
    // otherwise. The counts piece is plain.
    const Piece word = tally.failed == 0 ? Piece{"ok", colors::green} : Piece{"FAILED", colors::red};
    return out.pieces({{"\ntest result: "}, word, {counts}});
}

void put_abrupt_summary(ByteSink& out, const RunTally& tally, std::uint64_t failed, std::chrono::nanoseconds elapsed) {
    out.put("\ntest result: FAILED");
    put_summary_counts(out, tally, failed);
    out.put("; finished in ");
    // Rounded to two decimals by put_seconds: 1'495'000'000 ns prints "1.50".
    put_seconds(out, elapsed, 2);
    out.put("s\n\n");
}

}  // namespace proctor
