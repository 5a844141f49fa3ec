// What a suite ported from another framework uses every day, one of each:
// a table of rows, a list of types, a fixture, a shared resource, a test that
// skips itself, a context in a loop and matchers. Two tests fail on purpose,
// to show what a failing row and a failing matcher print.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <proctor/proctor.hpp>

#include "word_stats.hpp"

namespace {

using word_stats::count_words;

// One test per row, named after the row: table::count::empty, ...
struct Case {
    std::string name;
    std::string text;
    std::size_t words;
};

const proctor::Registration count_table = proctor::test_each(
    "table::count",
    std::vector<Case>{{"empty", "", 0}, {"tabs", "a\tb\tc", 3}, {"dashes", "a-b c", 3}},
    [](const Case& row) { proctor::check_equal(count_words(row.text), row.words); });

// One test per type: types::doubles::int, types::doubles::double.
const proctor::Registration doubles = proctor::test_types<int, double>("types::doubles", []<class T>() {
    proctor::check_equal(T(2) * T(21), T(42));
});

// A fixture: made before the body on the test's thread, destroyed after it.
struct ScratchFile {
    ScratchFile() : path(std::filesystem::temp_directory_path() / "word_stats_scratch.txt") {
        std::ofstream(path) << "one two three\n";
    }
    ~ScratchFile() { std::filesystem::remove(path); }
    std::filesystem::path path;
};

const proctor::Registration reads_a_file = proctor::test_with<ScratchFile>("fixture::reads_a_file", [](ScratchFile& file) {
    std::ifstream in(file.path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    proctor::check_equal(count_words(text), 3u);
});

// A shared resource: built once, by the first test that asks, for all of them.
const proctor::Shared<std::vector<std::string>> corpus([] {
    return std::vector<std::string>{"a b", "c d e", "f"};
});

const proctor::Registration corpus_counts = proctor::test("shared::corpus_counts", [] {
    std::size_t total = 0;
    for (const std::string& line : *corpus) total += count_words(line);
    proctor::check_equal(total, 6u);
});

// A test that finds what it needs missing skips itself.
const proctor::Registration needs_a_dictionary = proctor::test("skip::needs_a_dictionary", [] {
    const std::filesystem::path dictionary = "/nonexistent/words";
    if (!std::filesystem::exists(dictionary)) proctor::skip("no dictionary at ", dictionary.string());
});

// Matchers, and a context that names the line being checked.
const proctor::Registration words_of_lines = proctor::test("match::words_of_lines", [] {
    const std::vector<std::string> lines{"alpha beta", "gamma", "delta epsilon zeta"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto line = proctor::context("line ", i, ": ", lines[i]);
        proctor::check_that(count_words(lines[i]), proctor::is_in_range(1u, 2u));
    }
    proctor::check_that(lines, proctor::contains(proctor::starts_with("gam")));
});

}  // namespace
