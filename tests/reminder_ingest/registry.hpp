#pragma once

#include <proctor/proctor.hpp>

namespace reminder_ingest {

// The program's tests in name order.
proctor::TestRegistry registry();

}  // namespace reminder_ingest
