/*
 * Chooses the tests a run takes by walking the registry once and keeping each entry that passes
 * every rule in turn. Kept entries are copies, so their ignore flag can change without touching
 * the registry.
 */
#include "run/select_tests.hpp"

#include <algorithm>
#include <string_view>

namespace proctor {
namespace {

// In substring mode an empty pattern is found at position 0 of every name, so it matches all.
bool matches(std::string_view name, std::string_view pattern, bool exact) {
    return exact ? name == pattern : name.find(pattern) != std::string_view::npos;
}

bool matches_any(std::string_view name, const std::vector<std::string>& patterns, bool exact) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return matches(name, pattern, exact); });
}

}  // namespace

std::vector<TestEntry> select_tests(TestRegistry registry, const RunOptions& options) {
    std::vector<TestEntry> selected;
    for (const TestEntry* entry : registry) {
        // An empty filter list admits every name; skip filters still apply to an entry a filter
        // matched.
        if (!options.filters.empty() && !matches_any(entry->name, options.filters, options.exact)) continue;
        if (matches_any(entry->name, options.skip_filters, options.exact)) continue;
        if (options.exclude_expected_failures && entry->failure_expectation != FailureExpectation::none()) continue;
        if (options.ignored_mode == IgnoredMode::only_ignored && !entry->ignore) continue;
        TestEntry copy = *entry;
        // Any mode other than skip_ignored clears the copy's flag, so the kept entry runs.
        if (options.ignored_mode != IgnoredMode::skip_ignored) copy.ignore = false;
        selected.push_back(copy);
    }
    return selected;
}

}  // namespace proctor
