#include "report/console_parts.hpp"

#include <algorithm>

#include <proctor/utf8.hpp>

#include "report/texts.hpp"

namespace proctor {
namespace {

std::optional<std::string_view> mode_text(const TestEntry& entry) {
    if (entry.ignore) return std::nullopt;
    if (entry.failure_expectation.kind != FailureExpectation::Kind::none) return "should panic";
    if (entry.compile_fail) return "compile fail";
    if (entry.no_run) return "compile";
    return std::nullopt;
}

}  // namespace

std::string test_head_text(const TestEntry& entry, std::size_t name_width) {
    std::string name(entry.name);
    if (entry.alignment == NameAlignment::padded && name.size() < name_width) name.resize(name_width, ' ');
    std::string head = "test " + name;
    if (auto mode = mode_text(entry)) head += " - " + std::string(*mode);
    return head + " ... ";
}

std::string run_start_text(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) {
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
    const std::string title_line = "\n" + std::string(title) + ":\n";
    std::vector<std::string_view> names;
    std::string blocks;
    for (const TestOutput& test : tests) {
        names.push_back(test.entry.name);
        if (test.output.empty()) continue;
        blocks += "---- " + std::string(test.entry.name) + " stdout ----\n" + to_utf8_lossy(test.output) + "\n";
    }
    if (auto error = out.plain(title_line)) return error;
    if (!blocks.empty()) {
        if (auto error = out.plain("\n")) return error;
        if (auto error = out.plain(blocks)) return error;
    }
    if (auto error = out.plain(title_line)) return error;
    std::sort(names.begin(), names.end());
    for (std::string_view name : names) {
        if (auto error = out.plain("    " + std::string(name) + "\n")) return error;
    }
    return {};
}

IoStatus write_summary(PieceWriter& out, const RunTally& tally) {
    if (auto error = out.plain("\ntest result: ")) return error;
    const IoStatus word = tally.failed == 0 ? out.colored("ok", colors::green) : out.colored("FAILED", colors::red);
    if (word) return word;
    std::string counts = ". " + std::to_string(tally.passed) + " passed; " + std::to_string(tally.failed) +
                         " failed; " + std::to_string(tally.ignored) + " ignored; " +
                         std::to_string(tally.measured) + " measured; " + std::to_string(tally.filtered_out) +
                         " filtered out";
    if (auto error = out.plain(counts)) return error;
    if (tally.elapsed) {
        if (auto error = out.plain("; finished in " + run_duration_text(*tally.elapsed))) return error;
    }
    return out.plain("\n\n");
}

}  // namespace proctor
