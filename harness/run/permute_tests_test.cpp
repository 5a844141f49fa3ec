/*
 * Checks permute_tests against fixed seeds and name lists: the orders it gives are pinned, they
 * change with the names chosen and with their starting order, and every test comes out exactly
 * once. The helpers build entries with null bodies from bare names and read the names back, so
 * each check compares lists of names.
 */
#include "run/permute_tests.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace proctor {
namespace {

std::vector<TestEntry> tests_named(std::initializer_list<std::string_view> names) {
    std::vector<TestEntry> tests;
    for (const std::string_view name : names) tests.push_back(test(name, VoidTestFunction{nullptr}));
    return tests;
}

std::vector<std::string_view> names_of(const std::vector<TestEntry>& tests) {
    std::vector<std::string_view> names;
    for (const TestEntry& entry : tests) names.push_back(entry.name);
    return names;
}

// Takes the list by value, so each call shuffles a fresh copy and a list such as `intake` can be
// reused for every seed.
std::vector<std::string_view> permuted(std::uint64_t seed, std::vector<TestEntry> tests) {
    permute_tests(seed, tests);
    return names_of(tests);
}

constexpr std::string_view message_file = "message_file_body_accepted";
constexpr std::string_view positional = "positional_mangled_body_rejected";
constexpr std::string_view standard_input = "stdin_body_accepted";

TEST(PermuteTests, GivesTheKnownOrdersOfTheIntakeTests) {
    const auto intake = tests_named({message_file, positional, standard_input});
    // These orders follow from the names' hash and the seed's draws, so any change to how
    // permute_tests encodes names or draws positions changes them.
    const std::pair<std::uint64_t, std::vector<std::string_view>> orders[] = {
        {0, {message_file, standard_input, positional}},
        {1, {standard_input, message_file, positional}},
        {42, {standard_input, positional, message_file}},
    };
    for (const auto& [seed, expected] : orders) {
        EXPECT_EQ(permuted(seed, intake), expected) << "seed " << seed;
    }
}

TEST(PermuteTests, OrderDependsOnTheSelectedNamesAndTheirStartingOrder) {
    // The two accepted-body tests alone: with seed 0 their order differs from
    // the one they have among all three.
    EXPECT_EQ(permuted(0, tests_named({message_file, standard_input})),
              (std::vector<std::string_view>{standard_input, message_file}));
    // The same three names in a different starting order must give a different order under seed
    // 42, because the names' hash covers them in sequence.
    EXPECT_NE(permuted(42, tests_named({standard_input, positional, message_file})),
              permuted(42, tests_named({message_file, positional, standard_input})));
}

TEST(PermuteTests, KeepsASingleTestAndAnEmptyList) {
    // With one test the only draw picks from count - i = 1 position, so it stays put; an empty
    // list makes no draw. `~0ULL` is the largest seed.
    for (const std::uint64_t seed : {0ULL, 1ULL, 42ULL, ~0ULL}) {
        EXPECT_EQ(permuted(seed, tests_named({positional})), std::vector<std::string_view>{positional});
        EXPECT_TRUE(permuted(seed, {}).empty());
    }
}

TEST(PermuteTests, KeepsEveryTestExactlyOnce) {
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i) names.push_back("test_" + std::to_string(i));
    std::vector<TestEntry> tests;
    for (const std::string& name : names) tests.push_back(test(name, VoidTestFunction{nullptr}));
    for (const std::uint64_t seed : {0ULL, 7ULL, 123456789ULL}) {
        std::vector<std::string_view> order = permuted(seed, tests);
        // With 50 tests, each seed is expected to move at least one of them; sorting both lists
        // then compares them as sets with repeats.
        EXPECT_NE(order, names_of(tests)) << "seed " << seed;
        std::sort(order.begin(), order.end());
        std::vector<std::string_view> expected = names_of(tests);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(order, expected) << "seed " << seed;
    }
}

}  // namespace
}  // namespace proctor
