#pragma once

#include <optional>
#include <string>

#include <proctor/test_entry.hpp>

namespace proctor {

// Why a table of tests (test_each, test_types) could not be registered: the
// error of the first such table, or nothing when every table was registered.
// The harness refuses to start while there is one.
std::optional<std::string> table_registration_error();

// Which member of its table a registered entry is ("row 3", "type 0"), or
// nothing for an entry registered alone or not registered at all. Looks
// through every registered entry: for error messages only.
std::optional<std::string> table_member_of(const TestEntry& entry);

}  // namespace proctor
