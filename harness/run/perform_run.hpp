#pragma once

#include <proctor/test_entry.hpp>

#include "core/environment.hpp"
#include "core/io_status.hpp"
#include "core/run_options.hpp"
#include "run/run_hooks.hpp"
#include "term/color_terminal.hpp"

namespace proctor {

// One run from the writer's creation to on_run_finish: the thread count, the
// part of a split run and the JUnit file (bad settings of either stop the
// program before anything is written), the selection (an empty one fails at
// once, with an error on standard error, when PROCTOR_REQUIRE_SELECTION is
// on) and its part, the writer and reporter, the split into tests and
// benchmarks, the filtered-out count, seed and run start, shuffle, dispatch,
// the benchmark phase and the finish. Answers whether the run succeeded, or
// the write error that stopped it.
IoResult<bool> perform_run(TestRegistry registry, const RunOptions& options, const Environment& environment,
                           ColorTerminal& terminal, bool use_color, const RunHooks& hooks);

}  // namespace proctor
