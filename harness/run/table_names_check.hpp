#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace proctor {

// Why the tests of one table (the rows of test_each, the types of
// test_types) cannot be registered, or nothing when they can. `names` are the
// members' own names, in the members' order: each test is named
// `prefix::NAME`. A name must not be empty, must be one a command line can
// select exactly (see name_fault), and must not be another member's. The
// message names the table's `place` (file:line:column) and the members by
// their positions, counted from 0; `member` is what a member is called
// ("row", "type").
std::optional<std::string> table_names_error(std::string_view member, std::string_view prefix, std::string_view place,
                                             std::span<const std::string_view> names);

}  // namespace proctor
