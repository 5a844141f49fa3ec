#pragma once

#include <cstdint>

#include <proctor/test_entry.hpp>

#include "core/environment.hpp"
#include "core/io_status.hpp"
#include "core/run_options.hpp"
#include "run/run_hooks.hpp"
#include "term/color_terminal.hpp"

namespace proctor {

// How a run ended, for its exit status.
enum class RunVerdict : std::uint8_t {
    failed,       // a test failed
    passed,       // none failed, and one at least passed or was measured, or none was reported at all
    all_ignored,  // none failed, passed or was measured, and one at least was ignored or skipped itself
};

// One run from the writer's creation to on_run_finish: the thread count, the
// part of a split run and the JUnit file (bad settings of either stop the
// program before anything is written), the selection (an empty one fails at
// once, with an error on standard error, when PROCTOR_REQUIRE_SELECTION is
// on) and its part, the writer and reporter, the split into tests and
// benchmarks, the filtered-out count, seed and run start, shuffle, dispatch,
// the benchmark phase and the finish. Answers how the run ended, or the write
// error that stopped it.
IoResult<RunVerdict> perform_run(TestRegistry registry, const RunOptions& options, const Environment& environment,
                                 ColorTerminal& terminal, bool use_color, const RunHooks& hooks);

}  // namespace proctor
