#pragma once

#include <optional>
#include <string>
#include <vector>

#include <proctor/test_entry.hpp>

namespace proctor {

// Why tables of tests (test_each, test_types) could not be registered: one
// error per such table, in the order they were registered; empty when every
// table was. The harness refuses to start while there is one.
const std::vector<std::string>& table_registration_errors();

// Which member of its table a registered entry is ("row 3", "type 0"), or
// nothing for an entry registered alone or not registered at all. Looks
// through every registered entry: for error messages only.
std::optional<std::string> table_member_of(const TestEntry& entry);

}  // namespace proctor
