#pragma once

#include <proctor/required_standard.hpp>

#include <proctor/test_entry.hpp>

namespace proctor {

// The harness entry: reads the command line and environment, then lists or
// runs the registry's tests. Returns when help or a listing was written or the
// run succeeded; otherwise ends the process with status 101. A run that
// succeeded with every test ignored (skipped or marked) ends the process with
// the status PROCTOR_SKIP_EXIT_CODE gives, when it is set. A registry whose
// names do not ascend in byte order, or hold a name twice, is refused first:
// an error naming the two entries, status 101, nothing run; so is a program
// with a table of tests (test_each, test_types) whose member names could not
// be registered.
// proctor::main calls run_registry(registered_tests()).
void run_registry(TestRegistry registry);

}  // namespace proctor
