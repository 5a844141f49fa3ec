#include <proctor/registration.hpp>

#include <algorithm>
#include <deque>
#include <tuple>
#include <utility>
#include <vector>

namespace proctor {
namespace {

// The program's registered tests, each with its texts and body. The entries
// live in a deque, which keeps their addresses when it grows; `order` points
// into it, in name order, and is rebuilt when entries were added since
// (entries only grow, so its size tells).
struct RegisteredTests {
    std::deque<OwnedEntry> entries;
    std::vector<const TestEntry*> order;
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
