#pragma once

#include <optional>
#include <string>

#include <proctor/test_entry.hpp>

namespace proctor {

// Why the harness refuses a registry, or nothing when it accepts it: every name
// must be one a command line can select (see name_fault), and the names must
// ascend in byte order, none twice. The message names the entry of the first
// name that cannot be selected, or else the two entries at the first fault of
// order, by name and place (file:line:column). O(n).
std::optional<std::string> registry_error(TestRegistry registry);

}  // namespace proctor
