#pragma once

#include <memory>

#include "core/environment.hpp"
#include "report/junit_file.hpp"

namespace proctor {

// The file that receives a run's JUnit document beside the console report:
// the path in PROCTOR_JUNIT_FILE, else the one in XML_OUTPUT_FILE, created or
// emptied now; null when neither is set or the path is empty. A path that
// cannot be created stops the program with a failure naming the variable, so
// that a run never ends without the document it was asked for.
std::unique_ptr<JunitFile> open_junit_file(const Environment& environment);

}  // namespace proctor
