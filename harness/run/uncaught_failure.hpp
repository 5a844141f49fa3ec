#pragma once

namespace proctor {

// Makes a failure that ends the process at once (std::terminate, for example
// an exception escaping a thread) first write the failing thread's captured
// output to standard output and then its failure report to standard error,
// holding both console locks so that nothing interleaves, before it aborts.
// Put in place by the run while capture is on.
void install_uncaught_failure_handler();

}  // namespace proctor
