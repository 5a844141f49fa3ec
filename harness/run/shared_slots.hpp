#pragma once

#include <string>
#include <vector>

namespace proctor {

// The run's end for the shared resources (see <proctor/shared_resource.hpp>).

// Destroys every shared object built so far, in the reverse order of their
// building, on the calling thread, and empties every slot that was built or
// failed, so that a later run builds anew. Answers, in that order, the
// failure message of each destructor that stopped or threw. Call it only when
// no test runs any more.
std::vector<std::string> destroy_shared_resources();

// The run abandoned tests that may still use the shared objects: they are
// kept, never destroyed, for the rest of the process.
void keep_shared_resources_for_abandoned_tests();

}  // namespace proctor
