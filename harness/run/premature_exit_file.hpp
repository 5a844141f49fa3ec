#pragma once

#include "core/environment.hpp"

namespace proctor {

// The convention by which test runners learn that a test program ended early
// in a way the program could not report (_exit(), a kill, a crash): the
// runner names a file in TEST_PREMATURE_EXIT_FILE, the program creates it
// when it starts and removes it when it ends normally, so a file still there
// after the process has ended means an early end.

// Creates (or empties) the file the variable names; unset or empty names none.
// A file that cannot be created stops the program with a failure: the runner
// would otherwise miss exactly the ends it asked to learn about.
void create_premature_exit_file(const Environment& environment);

// Removes the file again. Called on every way the harness ends normally: help,
// a listing, a finished run whatever its result, an error it reports. An
// error is passed over: a file left behind can only make a runner report a
// failure, never hide one.
void remove_premature_exit_file();

}  // namespace proctor
