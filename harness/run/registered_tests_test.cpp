/*
 * Checks the program-wide registry through static and run-time registrations: entries come back
 * sorted by name and then place, keep the flags, texts and bodies they were given, and a name used
 * twice is reported by registry_error. All tests here share that one registry, so the counts 6 and
 * 7 in the first test hold only for the registrations that precede it in this file. A second
 * registry call sees later registrations, and run-time registrations must outlive the strings and
 * callables they were built from.
 */
#include <proctor/registration.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "run/registry_check.hpp"

namespace proctor {
namespace {

void noop() {}
int returns_code() { return 0; }

// Registered out of name order, one name twice, in this order.
constexpr std::uint64_t zeta_line = __LINE__ + 1;
const Registration zeta = test("zeta", &noop);
const Registration alpha = test("alpha", [] {});
const Registration sums = bench("sums", [](BenchTimer&) {});
// Registered before `twice_first`, yet it sorts after it: the names tie, so the source files
// decide, and "src/a" comes before "src/b".
const Registration twice_second = test("twice", &returns_code).at("src/b", 9, 2);
const Registration twice_first = test("twice", &noop).at("src/a", 30, 1);
const Registration ignored_one = test("ignored_one", &noop).ignored("not now");

std::vector<std::string> listed() {
    std::vector<std::string> names;
    for (const TestEntry* entry : registered_tests()) {
        names.push_back(std::string(entry->name) + " @ " + std::string(entry->source_file) + ":" +
                        std::to_string(entry->start_line));
    }
    return names;
}

const std::string here = "harness/run/registered_tests_test.cpp";

TEST(RegisteredTests, SortedByNameThenPlaceWithWhatEachEntryHolds) {
    ASSERT_EQ(registered_tests().size(), 6u);
    // Name order puts `ignored_one` before `sums` whatever their registration order; the two
    // `twice` entries are ordered by file.
    EXPECT_EQ(listed(), (std::vector<std::string>{
                            "alpha @ " + here + ":" + std::to_string(zeta_line + 1),
                            "ignored_one @ " + here + ":" + std::to_string(zeta_line + 5),
                            "sums @ " + here + ":" + std::to_string(zeta_line + 2),
                            "twice @ src/a:30",
                            "twice @ src/b:9",
                            "zeta @ " + here + ":" + std::to_string(zeta_line),
                        }));
    const TestRegistry registry = registered_tests();
    // Index 2 is `sums`, the benchmark; it is expected to carry padded alignment.
    const TestEntry& sums_entry = *registry[2];
    EXPECT_TRUE(sums_entry.is_benchmark());
    EXPECT_EQ(sums_entry.alignment, NameAlignment::padded);
    EXPECT_TRUE(registry[1]->ignore);
    EXPECT_EQ(registry[1]->ignore_message, "not now");
    // A recorded location spans the name on the line of the call.
    const TestEntry& zeta_entry = *registry[5];
    // "zeta" is 4 bytes long, so the recorded span ends 4 columns after it starts, on the same
    // line.
    EXPECT_GT(zeta_entry.start_column, 0u);
    EXPECT_EQ(zeta_entry.end_line, zeta_line);
    EXPECT_EQ(zeta_entry.end_column, zeta_entry.start_column + 4);

    // The message places each duplicate as file:line:column, in sorted order, so src/a:30:1 comes
    // first.
    EXPECT_EQ(registry_error(registry), "two tests are named `twice`: src/a:30:1 and src/b:9:2");

    // A registration made later joins in name order when the tests are asked for again.
    [[maybe_unused]] const Registration late = test("beta", &noop).at("src/late", 1, 1);
    // `beta` was registered after the first call, so the entry count no longer matches the cached
    // order and the order is rebuilt; `beta` lands between `alpha` and `ignored_one`.
    const TestRegistry again = registered_tests();
    ASSERT_EQ(again.size(), 7u);
    EXPECT_EQ(again[1]->name, "beta");
    EXPECT_EQ(again[1]->source_file, "src/late");
}

// Registrations made at run time keep what they were given after the names,
// messages and callables given to them are gone; Registration moves.
TEST(RegisteredTests, RegistrationsMadeAtRunTimeOwnWhatTheyWereGiven) {
    int calls = 0;
    std::vector<Registration> registrations;
    {
        std::string name = "built::";
        std::string message = "told at run time";
        for (int row = 0; row < 3; ++row) {
            // Each lambda captures its own `row` by value and `calls` by reference, so calling the
            // bodies later adds 0, 1 and 2.
            registrations.push_back(test(name + std::to_string(row), [row, &calls] { calls += row; }));
        }
        registrations.push_back(test(name + "plain", &noop).at(std::string("src/") + "built", 2, 3).ignored(message));
        std::vector<OwnedEntry> together;
        together.push_back(OwnedEntry(test("built::described", &noop), [&calls] { return calls; })
                               .should_fail(message + " (expected)"));
        // A vector of entries goes to the Registration constructor that registers each of them.
        registrations.push_back(std::move(together));
        // Overwriting the name and message after registration shows whether the entries kept
        // copies: the expectations below still see the old texts.
        name.assign(64, 'x');
        message.assign(64, 'y');
    }
    // Moving a Registration must leave the entries it made in the registry.
    [[maybe_unused]] const Registration moved = std::move(registrations.back());
    std::vector<const TestEntry*> built;
    for (const TestEntry* entry : registered_tests()) {
        if (entry->name.starts_with("built::")) built.push_back(entry);
    }
    // The five `built::` entries sort as "0", "1", "2", "described", "plain", since digits come
    // before letters in byte order.
    ASSERT_EQ(built.size(), 5u);
    EXPECT_EQ(built[0]->name, "built::0");
    EXPECT_EQ(built[1]->name, "built::1");
    EXPECT_EQ(built[3]->name, "built::described");
    EXPECT_EQ(built[3]->failure_expectation.expected_text, "told at run time (expected)");
    EXPECT_EQ(built[4]->name, "built::plain");
    EXPECT_EQ(built[4]->source_file, "src/built");
    EXPECT_EQ(built[4]->ignore_message, "told at run time");
    // `.at` gave column 3, so the name's span ends 3 plus its length.
    EXPECT_EQ(built[4]->end_column, 3u + built[4]->name.size());
    for (const TestEntry* entry : {built[0], built[1], built[2], built[3]}) {
        EXPECT_EQ(entry->kind, TestKind::unit) << entry->name;
        ASSERT_TRUE(std::holds_alternative<CallableTest>(entry->body)) << entry->name;
        const CallableTest& body = std::get<CallableTest>(entry->body);
        body.call(body.target);
    }
    EXPECT_EQ(calls, 0 + 1 + 2);
    const CallableTest& counted = std::get<CallableTest>(built[3]->body);
    // The body of `built::described` returns `calls`, which is 0 + 1 + 2 = 3 after the row bodies
    // have run.
    EXPECT_EQ(counted.call(counted.target), 3);
}

}  // namespace
}  // namespace proctor
