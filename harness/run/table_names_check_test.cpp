/*
 * Checks table_names_error on tables of names, each case pairing a member word and names with the
 * exact expected message or none. All cases share the prefix p and one place, so the messages
 * differ only through the member word and the names.
 */
#include "run/table_names_check.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proctor {
namespace {

using namespace std::string_view_literals;

// One case: `what` labels failures, and `error` is the whole expected message.
struct TableCase {
    std::string_view what;
    std::string_view member;
    std::vector<std::string_view> names;
    std::optional<std::string> error;
};

TEST(TableNamesCheck, NamesTheTablesPlaceAndTheMembersAtFault) {
    const std::string at = " of the table at src/t.cpp:4:7";
    // With three types named int, the pair named is the first two, 0 and 1, since the third can
    // never have a smaller second index.
    const TableCase cases[] = {
        {"distinct names", "row", {"zero", "one", "two words", "caf\xc3\xa9", "a::b", "line\nfeed"}, std::nullopt},
        {"no rows", "row", {}, std::nullopt},
        {"an empty name", "row", {"a", "b", ""}, "row 2" + at + " has an empty name (its test would be `p::`)"},
        {"a repeat", "row", {"a", "b", "a"}, "two rows" + at + " are named `p::a`: rows 0 and 2"},
        // The repeat whose second member comes first is named, whatever the byte order of the names.
        {"the earliest repeat", "row", {"z", "b", "a", "z", "a", "b"},
         "two rows" + at + " are named `p::z`: rows 0 and 3"},
        {"three of a name", "type", {"int", "int", "long", "int"},
         "two types" + at + " are named `p::int`: types 0 and 1"},
        {"a NUL byte", "row", {"a", "b\0c"sv},
         "the name of row 1" + at + ", \"b\\0c\", holds a NUL byte: no command line can select its test exactly"},
        {"not UTF-8", "row", {"caf\xe9"},
         "the name of row 0" + at + ", \"caf\xef\xbf\xbd\", is not valid UTF-8: no command line can select its test "
         "exactly"},
        // Each member's own faults come before repeats.
        {"a fault after a repeat", "row", {"a", "a", ""},
         "row 2" + at + " has an empty name (its test would be `p::`)"},
    };
    for (const TableCase& c : cases) {
        // The place is passed as text, so it must match the text built into `at`.
        EXPECT_EQ(table_names_error(c.member, "p", "src/t.cpp:4:7", c.names), c.error) << c.what;
    }
}

}  // namespace
}  // namespace proctor
