#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <proctor/test_entry.hpp>

#include "core/environment.hpp"

namespace proctor {

// One part of a run split across processes or machines: this process runs
// part `index` of `total`.
struct TestShard {
    std::uint64_t index = 0;
    std::uint64_t total = 1;
};

// The part the environment asks for: TEST_TOTAL_SHARDS and TEST_SHARD_INDEX,
// or GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX when neither of those is set;
// nullopt when no variable of the pair is set. A pair with only one variable
// set, a value that is not a whole number, a total of 0 or an index not below
// the total stops the program with a failure naming the variable.
std::optional<TestShard> shard_from(const Environment& environment);

// Keeps the entries at positions index, index + total, index + 2 * total, ...
// of the selection, which is in name order: every process that is given the
// same selection splits it the same way, whatever order its tests then run in.
void keep_shard(std::vector<TestEntry>& selection, TestShard shard);

// Creates the file TEST_SHARD_STATUS_FILE names, which tells the runner that
// this program splits its runs; unset or empty names none. A file that cannot
// be created stops the program with a failure.
void touch_shard_status_file(const Environment& environment);

}  // namespace proctor
