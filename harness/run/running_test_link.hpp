#pragma once

#include "core/test_link.hpp"

namespace proctor {

// The link of the checks to the running tests: failures recorded into the
// calling thread's test (see current_test.hpp), reports written as
// failure_report.hpp writes them. Installed when the program starts (see
// current_test.cpp).
const TestLink& running_test_link();

}  // namespace proctor
