#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <proctor/test_entry.hpp>

#include "report/abrupt_ending.hpp"
#include "report/byte_sink.hpp"
#include "report/piece_writer.hpp"
#include "report/run_tally.hpp"

namespace proctor {

// The parts of the console report that the pretty and terse writers share.

// "test <name> ... ", with the mode text before " ... " when the entry has one;
// padded names are filled with spaces to name_width.
std::string test_head_text(const TestEntry& entry, std::size_t name_width);
void put_test_head(ByteSink& out, const TestEntry& entry, std::size_t name_width);

// "\nrunning 3 tests\n", with " (shuffle seed: S)" before the line feed when seeded.
std::string run_start_text(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed);

std::string long_running_text(const TestEntry& entry);

// "<name>: <kind word>\n"
std::string listing_line_text(const TestEntry& entry, std::string_view kind_word);

// The title line, the captured output blocks, the title line again and the sorted names.
IoStatus write_section(PieceWriter& out, std::string_view title, const std::vector<TestOutput>& tests);

// The same section with `running` after `tests`, each running test's block
// holding its output followed by "note: " and its message. The names are
// sorted in `names`, which needs room for all of them (names beyond its room
// are left out). Allocates nothing.
void put_section(ByteSink& out, std::string_view title, std::span<const TestOutput> tests,
                 std::span<const RunningTest> running, std::span<std::string_view> names);

// "\ntest result: ok. 3 passed; ...; finished in 0.01s\n\n"
IoStatus write_summary(PieceWriter& out, const RunTally& tally);

// The summary of a run that ends abruptly with `failed` failures: always
// FAILED, never coloured, the elapsed time from `elapsed`. Allocates nothing.
void put_abrupt_summary(ByteSink& out, const RunTally& tally, std::uint64_t failed, std::chrono::nanoseconds elapsed);

}  // namespace proctor
