#pragma once

#include <vector>

#include <proctor/test_entry.hpp>

#include "core/run_options.hpp"

namespace proctor {

// The entries a run or listing takes part with, as working copies in registry
// order: name filters, skip filters, expected-failure exclusion and the
// ignored mode (which may clear a copy's ignore flag). Never reorders.
std::vector<TestEntry> select_tests(TestRegistry registry, const RunOptions& options);

}  // namespace proctor
