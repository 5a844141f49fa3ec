#pragma once

#include <proctor/test_entry.hpp>

namespace proctor {

// The harness entry: reads the command line and environment, then lists or
// runs the registry's tests. Returns when help or a listing was written or the
// run succeeded; otherwise ends the process with status 101.
void run_registry(TestRegistry registry);

}  // namespace proctor
