#pragma once

#include <memory>

#include "core/environment.hpp"
#include "core/run_options.hpp"
#include "report/junit_file.hpp"

namespace proctor {

// The file that receives a run's JUnit document beside the console report:
// the path in PROCTOR_JUNIT_FILE, else the one in XML_OUTPUT_FILE, created or
// emptied now; null when neither is set or the path is empty. A path that
// cannot be created stops the program with a failure naming the variable, so
// that a run never ends without the document it was asked for. The file
// reports tests that ran too long against `time_limits`.
std::unique_ptr<JunitFile> open_junit_file(const Environment& environment,
                                           const std::optional<TimeLimits>& time_limits);

}  // namespace proctor
