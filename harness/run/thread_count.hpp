#pragma once

#include <cstddef>

#include "core/environment.hpp"
#include "core/run_options.hpp"

namespace proctor {

// How many tests may run at once: --test-threads, else the thread-count
// variable (any value but a positive whole number stops the program), else
// the processor count, or 1 when that is 0.
std::size_t choose_thread_count(const RunOptions& options, const Environment& environment,
                                std::size_t processor_count);

// The stack size of a worker thread: the minimum-stack variable when it holds
// a whole number of bytes, else 2 MiB. Read once, when the first worker starts.
std::size_t worker_stack_size();
std::size_t stack_size_from(const Environment& environment);

}  // namespace proctor
