/*
 * Builds the message with which the harness refuses a registry. Every name is first checked for
 * one that no command line can select; only then does first_out_of_order look for the first entry
 * that does not come after the one before it. Equal neighbours are reported as a duplicate and
 * anything else as a fault of order, so a duplicate that is not adjacent shows as a fault of
 * order. Each entry is placed as file:line:column, with its table member added when one is found.
 */
#include "run/registry_check.hpp"

#include <proctor/sorted_registry.hpp>

#include "check/quoted_text.hpp"
#include "run/name_fault.hpp"
#include "run/registered_tables.hpp"
#include "run/source_place.hpp"

namespace proctor {
namespace {

// A test of a table (a row, a type) shares its place with the others: the
// place says which member it is.
std::string place(const TestEntry& entry) {
    std::string text = source_place(entry.source_file, entry.start_line, entry.start_column);
    if (const auto member = table_member_of(entry)) text += " (" + *member + ")";
    return text;
}

}  // namespace

std::optional<std::string> registry_error(TestRegistry registry) {
    for (const TestEntry* entry : registry) {
        if (const auto fault = name_fault(entry->name)) {
            return "the name of the test at " + place(*entry) + ", " + quoted_text(entry->name) + ", " +
                   std::string(*fault) + ": no command line can select it exactly";
        }
    }
    const std::size_t fault = first_out_of_order(registry);
    // first_out_of_order answers the registry size when every entry is in order.
    if (fault == registry.size()) return std::nullopt;
    const TestEntry& before = *registry[fault - 1];
    const TestEntry& at = *registry[fault];
    if (before.name == at.name) {
        return "two tests are named `" + std::string(at.name) + "`: " + place(before) + " and " + place(at);
    }
    return "the tests are not sorted by name: `" + std::string(before.name) + "` (" + place(before) +
           ") comes before `" + std::string(at.name) + "` (" + place(at) + ")";
}

}  // namespace proctor
