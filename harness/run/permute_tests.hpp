#pragma once

#include <cstdint>
#include <vector>

#include <proctor/test_entry.hpp>

namespace proctor {

// Reorders `tests` in place from `seed` and the tests' names in their current
// order: the same seed and the same list always give the same order.
void permute_tests(std::uint64_t seed, std::vector<TestEntry>& tests);

}  // namespace proctor
