#pragma once

namespace bench {

// Runs `true` as a child with its three standard streams on pipes, the way
// the intake tests run the tool, and waits for it. False when that failed.
bool run_small_child();

}  // namespace bench
