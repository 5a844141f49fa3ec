#include <proctor/registration.hpp>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "run/registered_tables.hpp"
#include "run/source_place.hpp"
#include "run/table_names_check.hpp"

namespace proctor {
namespace {

// The tests of one table: `count` entries from position `first` on.
struct RegisteredTable {
    std::size_t first = 0;
    std::size_t count = 0;
    std::string_view member;
};

// The program's registered tests, each with its texts and body. The entries
// live in a deque, which keeps their addresses when it grows; `order` points
// into it, in name order, and is rebuilt when entries were added since
// (entries only grow, so its size tells). The entries of each table stand
// together; a table that could not be registered leaves only its error.
struct RegisteredTests {
    std::deque<OwnedEntry> entries;
    std::vector<const TestEntry*> order;
    std::vector<RegisteredTable> tables;
    std::vector<std::string> table_errors;
};

// Made on first use, so that registrations in any translation unit find it
// constructed, whatever the order of their static initialisation.
RegisteredTests& registered() {
    static RegisteredTests tests;
    return tests;
}

bool comes_before(const TestEntry* left, const TestEntry* right) {
    return std::tie(left->name, left->source_file, left->start_line, left->start_column) <
           std::tie(right->name, right->source_file, right->start_line, right->start_column);
}

}  // namespace

Registration::Registration(const TestEntry& entry) : Registration(OwnedEntry(entry)) {}

Registration::Registration(OwnedEntry&& entry) { registered().entries.push_back(std::move(entry)); }

Registration::Registration(std::vector<OwnedEntry>&& entries) {
    for (OwnedEntry& entry : entries) registered().entries.push_back(std::move(entry));
}

Registration::Registration(detail::TableEntries&& table) {
    RegisteredTests& tests = registered();
    const std::size_t member_start = table.prefix.size() + 2;
    std::vector<std::string_view> names;
    names.reserve(table.entries.size());
    for (const OwnedEntry& entry : table.entries) names.push_back(entry.entry().name.substr(member_start));
    const std::string place = source_place(table.where.file, table.where.line, table.where.column);
    if (auto error = table_names_error(table.member, table.prefix, place, names)) {
        tests.table_errors.push_back(std::move(*error));
        return;
    }
    tests.tables.push_back(RegisteredTable{tests.entries.size(), table.entries.size(), table.member});
    for (OwnedEntry& entry : table.entries) tests.entries.push_back(std::move(entry));
}

const std::vector<std::string>& table_registration_errors() { return registered().table_errors; }

std::optional<std::string> table_member_of(const TestEntry& entry) {
    const RegisteredTests& tests = registered();
    for (const RegisteredTable& table : tests.tables) {
        for (std::size_t index = 0; index < table.count; ++index) {
            if (&tests.entries[table.first + index].entry() == &entry) {
                return std::string(table.member) + " " + std::to_string(index);
            }
        }
    }
    return std::nullopt;
}

TestRegistry registered_tests() {
    RegisteredTests& tests = registered();
    if (tests.order.size() != tests.entries.size()) {
        tests.order.clear();
        tests.order.reserve(tests.entries.size());
        for (const OwnedEntry& entry : tests.entries) tests.order.push_back(&entry.entry());
        std::sort(tests.order.begin(), tests.order.end(), comes_before);
    }
    return tests.order;
}

}  // namespace proctor
