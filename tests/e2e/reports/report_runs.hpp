#pragma once

// The variables the report tests run their programs with, and a helper that
// takes a report apart.

#include <string>
#include <vector>

#include "e2e_process.hpp"
#include "intake/intake_os.hpp"

namespace reports {

using e2e::lines_of;
using e2e::unstable;
using e2e::with;

// The fixture's unit and integration tests: 500 ms to warn, 1000 ms critical.
inline const e2e::EnvironmentEntries time_limits = {{"PROCTOR_TIME_UNIT", "500,1000"},
                                                    {"PROCTOR_TIME_INTEGRATION", "500,1000"}};

}  // namespace reports
