#pragma once

#include <optional>
#include <string>

#include <proctor/test_entry.hpp>

namespace proctor {

// Why the harness refuses a registry, or nothing when it accepts it: names must
// ascend in byte order, none twice. The message names the two entries at the
// first fault by name and place (file:line:column). O(n).
std::optional<std::string> registry_error(TestRegistry registry);

}  // namespace proctor
