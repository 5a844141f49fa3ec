/*
 * Validates one test table's member names in two passes. The first pass takes each name alone, in
 * order, so the first empty or unselectable name is reported. The second pass finds repeats across
 * the whole table by sorting indices by name and picking, among repeated names, the pair whose
 * second occurrence has the smallest index.
 */
#include "run/table_names_check.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <tuple>
#include <vector>

#include "check/quoted_text.hpp"
#include "run/name_fault.hpp"

namespace proctor {

std::optional<std::string> table_names_error(std::string_view member, std::string_view prefix, std::string_view place,
                                             std::span<const std::string_view> names) {
    const std::string table = " of the table at " + std::string(place);
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string full_name = std::string(prefix) + "::" + std::string(names[index]);
        if (names[index].empty()) {
            return std::string(member) + " " + std::to_string(index) + table +
                   " has an empty name (its test would be `" + full_name + "`)";
        }
        if (const auto fault = name_fault(full_name)) {
            return "the name of " + std::string(member) + " " + std::to_string(index) + table + ", " +
                   quoted_text(names[index]) + ", " + std::string(*fault) +
                   ": no command line can select its test exactly";
        }
    }
    // Of the names given more than once, the one whose second member comes first.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting by (name, index) puts equal names next to each other in index order, so each name's
    // first two occurrences are adjacent.
    std::sort(order.begin(), order.end(), [&](std::size_t left, std::size_t right) {
        return std::tie(names[left], left) < std::tie(names[right], right);
    });
    std::optional<std::pair<std::size_t, std::size_t>> repeat;
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (names[order[i - 1]] != names[order[i]]) continue;
        // order[i - 1] is the first of its name only when the name before it differs.
        if (i >= 2 && names[order[i - 2]] == names[order[i]]) continue;
        // For names z b a z a b the sorted indices are 2 4 1 5 0 3, giving the pairs (2,4), (1,5)
        // and (0,3); (0,3) wins because 3 is the smallest second index.
        if (!repeat || order[i] < repeat->second) repeat.emplace(order[i - 1], order[i]);
    }
    if (!repeat) return std::nullopt;
    return "two " + std::string(member) + "s" + table + " are named `" + std::string(prefix) +
           "::" + std::string(names[repeat->first]) + "`: " + std::string(member) + "s " +
           std::to_string(repeat->first) + " and " + std::to_string(repeat->second);
}

}  // namespace proctor
