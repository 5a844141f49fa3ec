/*
 * Exercises test_each through the real registry. Each test registers tables, then looks up the
 * tests they produced by name prefix and checks their names, row copies, bodies, modifiers and
 * registration errors. Each test uses its own prefix, so its lookups see only its own tables.
 */
#include <proctor/test_each.hpp>

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <cstdint>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include <proctor/registration.hpp>

#include "run/registered_tables.hpp"
#include "run/registry_check.hpp"

namespace proctor {
namespace {

// Must equal the source_file recorded for tables registered here, so it changes if this file
// moves.
const std::string here = "harness/run/test_each_test.cpp";

// The registered tests whose names start with `prefix`, in name order.
std::vector<const TestEntry*> tests_under(std::string_view prefix) {
    std::vector<const TestEntry*> found;
    for (const TestEntry* entry : registered_tests()) {
        if (entry->name.starts_with(prefix)) found.push_back(entry);
    }
    return found;
}

std::vector<std::string> names_under(std::string_view prefix) {
    std::vector<std::string> names;
    for (const TestEntry* entry : tests_under(prefix)) names.emplace_back(entry->name);
    return names;
}

// Runs a test's body directly and returns its result code; the entry must hold a CallableTest, or
// std::get throws.
int call(const TestEntry& entry) {
    const CallableTest& body = std::get<CallableTest>(entry.body);
    return body.call(body.target);
}

// Row types for each naming case: a string name member, a pointer name member, no name, and a
// name() function that must not count.
struct NamedRow {
    std::string name;
    int value = 0;
};
struct PointerNamedRow {
    const char* name;
};
struct UnnamedRow {
    int value = 0;
};
// A member function called name() is not a name member.
struct RowWithNameFunction {
    std::string name() const { return "not used"; }
};

TEST(TestEach, EachRowIsNamedByItsNamerItsOwnNameOrItsIndex) {
    std::vector<Registration> registrations;
    registrations.push_back(
        test_each("named::member", std::vector<NamedRow>{{"zero", 0}, {"one", 1}}, [](const NamedRow&) {}));
    registrations.push_back(
        test_each("named::pointer", {PointerNamedRow{"x"}, PointerNamedRow{"y"}}, [](const PointerNamedRow&) {}));
    registrations.push_back(test_each("named::pair", std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}},
                                      [](const std::pair<std::string, int>&) {}));
    registrations.push_back(test_each("named::tuple", {std::tuple<std::string_view, int, bool>{"t", 1, true}},
                                      [](const std::tuple<std::string_view, int, bool>&) {}));
    // Pairs whose first element is not text, plain values and rows without a name member are numbered.
    registrations.push_back(test_each("named::index", {std::pair<int, std::string>{7, "seven"}, {8, "eight"}},
                                      [](const std::pair<int, std::string>&) {}));
    // Eleven plain ints are named by index; in the sorted expectation 10 comes after 1 because
    // names compare as text.
    registrations.push_back(test_each("named::values", std::vector<int>(11, 0), [](const int&) {}));
    registrations.push_back(test_each("named::function", {RowWithNameFunction{}}, [](const RowWithNameFunction&) {}));
    // A namer wins over the row's own name; a value that is not text reads as value_text shows it.
    registrations.push_back(test_each("named::by_text", std::vector<NamedRow>{{"own", 3}},
                                      [](const NamedRow&) {}).named_by([](const NamedRow& row) {
        return row.name + "_" + std::to_string(row.value);
    }));
    registrations.push_back(test_each("named::by_value", {UnnamedRow{-2}, UnnamedRow{5}}, [](const UnnamedRow&) {})
                                .named_by([](const UnnamedRow& row) { return row.value * 0.5; }));

    // Names come back sorted, so each table's rows appear in text order rather than row order:
    // member::one comes before member::zero.
    EXPECT_EQ(names_under("named::"),
              (std::vector<std::string>{"named::by_text::own_3", "named::by_value::-1", "named::by_value::2.5",
                                        "named::function::0", "named::index::0", "named::index::1",
                                        "named::member::one", "named::member::zero", "named::pair::a",
                                        "named::pair::b", "named::pointer::x", "named::pointer::y",
                                        "named::tuple::t", "named::values::0", "named::values::1",
                                        "named::values::10", "named::values::2", "named::values::3",
                                        "named::values::4", "named::values::5", "named::values::6",
                                        "named::values::7", "named::values::8", "named::values::9"}));
}

// Counts the copies made of it, and keeps what it was made with.
struct CountedRow {
    // Static count of copy constructions; the test resets it before each measured step.
    static inline int copies = 0;
    std::string name;
    int value = 0;
    CountedRow(std::string given_name, int given_value) : name(std::move(given_name)), value(given_value) {}
    CountedRow(const CountedRow& other) : name(other.name), value(other.value) { ++copies; }
    CountedRow(CountedRow&&) = default;
    // Copy assignment is deleted, so copies can only come from the counted copy constructor.
    CountedRow& operator=(const CountedRow&) = delete;
    CountedRow& operator=(CountedRow&&) = default;
};

TEST(TestEach, RowsAreCopiedOnceAndEachTestCallsTheOneBodyWithItsRow) {
    
    std::vector<CountedRow> rows;
    rows.emplace_back("first", 1);
    rows.emplace_back("second", 2);
    rows.emplace_back("third", 3);
    // Reset here so only copies made by test_each are counted.
    CountedRow::copies = 0;
    std::vector<int> seen;
    int body_copies = 0;
    // A body that counts its own copies through a pointer; moving it is not counted.
    struct Body {
        std::vector<int>* seen;
        int* copies;
        Body(std::vector<int>* s, int* c) : seen(s), copies(c) {}
        Body(const Body& other) : seen(other.seen), copies(other.copies) { ++*copies; }
        Body(Body&&) = default;
        int operator()(const CountedRow& row) {
            seen->push_back(row.value);
            return row.value == 2 ? 9 : 0;
        }
    };
    // The entries' start line is the line of the test_each call below.
    const std::uint32_t line = __LINE__ + 1;
    std::optional<Registration> registration(test_each("copies", rows, Body(&seen, &body_copies)));
    // The table passed as an lvalue costs one copy per row, and the temporary body is moved, never
    // copied.
    EXPECT_EQ(CountedRow::copies, 3);
    EXPECT_EQ(body_copies, 0);
    rows.clear();  // the tests own their rows

    const std::vector<const TestEntry*> tests = tests_under("copies::");
    ASSERT_EQ(tests.size(), 3u);
    std::vector<int> codes;
    for (const TestEntry* entry : tests) codes.push_back(call(*entry));
    // The body returns 9 for row 2 and each test's code is what its body returns; name order
    // (first, second, third) matches row order here.
    EXPECT_EQ(codes, (std::vector<int>{0, 9, 0}));  // first, second, third
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    for (const TestEntry* entry : tests) {
        EXPECT_EQ(entry->kind, TestKind::unit);
        EXPECT_FALSE(entry->ignore);
        EXPECT_EQ(entry->source_file, here);
        EXPECT_EQ(entry->start_line, line);
    }

    // A container handed over gives its rows up: no copy.
    CountedRow::copies = 0;
    std::vector<CountedRow> moved;
    moved.emplace_back("only", 0);
    // The lone row is named by its own name member, giving moved::only.
    [[maybe_unused]] const Registration taken = test_each("moved", std::move(moved), [](const CountedRow&) {});
    EXPECT_EQ(CountedRow::copies, 0);
    EXPECT_EQ(names_under("moved::"), (std::vector<std::string>{"moved::only"}));
}

TEST(TestEach, ModifiersApplyToEveryRow) {
    std::vector<Registration> registrations;
    // Each modifier returns the registration, so calls chain and apply to all rows of the table.
    registrations.push_back(test_each("modified::ignored", {1, 2}, [](const int&) {}).ignored("too slow"));
    registrations.push_back(test_each("modified::expected", {1, 2}, [](const int&) {})
                                .should_fail("boom")
                                .with_kind(TestKind::integration));
    registrations.push_back(test_each("modified::any", {1}, [](const int&) {}).should_fail().ignored());
    for (const TestEntry* entry : tests_under("modified::ignored::")) {
        EXPECT_TRUE(entry->ignore);
        EXPECT_EQ(entry->ignore_message, "too slow");
        EXPECT_EQ(entry->kind, TestKind::unit);
    }
    for (const TestEntry* entry : tests_under("modified::expected::")) {
        EXPECT_EQ(entry->failure_expectation, FailureExpectation::containing("boom"));
        EXPECT_EQ(entry->kind, TestKind::integration);
        EXPECT_FALSE(entry->ignore);
    }
    const std::vector<const TestEntry*> any = tests_under("modified::any::");
    ASSERT_EQ(any.size(), 1u);
    EXPECT_EQ(any[0]->failure_expectation, FailureExpectation::any());
    EXPECT_TRUE(any[0]->ignore);
    // should_fail without text expects any failure, and ignored without text leaves no message.
    EXPECT_FALSE(any[0]->ignore_message);
    // Five entries: two ignored, two expected to fail and one with both.
    EXPECT_EQ(tests_under("modified::").size(), 5u);
}

// A table whose rows cannot be named registers none of them and keeps the
// error for the start of the run; a row named like another test is found by
// the check of the registry, which says which row it is.
TEST(TestEach, TablesThatCannotBeRegisteredAreKeptForTheStart) {
    // The table's place is built from the line two below, where the test_each call starts; the
    // column is left open.
    const std::string table_at = "of the table at " + here + ":" + std::to_string(__LINE__ + 2) + ":";
    [[maybe_unused]] const Registration repeated =
        test_each("faulty", {"a", "b", "a"}, [](const char* const&) {}).named_by([](const char* row) { return row; });
    // A faulty table registers none of its rows, not even b.
    EXPECT_TRUE(tests_under("faulty::").empty());
    const std::vector<std::string>& errors = table_registration_errors();
    // Errors of other tables may be in the list too, so the one mentioning faulty is searched for.
    const auto error = std::find_if(errors.begin(), errors.end(), [](const std::string& text) {
        return text.find("`faulty::") != std::string::npos;
    });
    ASSERT_NE(error, errors.end());
    EXPECT_TRUE(error->starts_with("two rows " + table_at)) << *error;
    EXPECT_TRUE(error->ends_with(" are named `faulty::a`: rows 0 and 2")) << *error;

    // This time the line is the next one, the plain test's call.
    const std::string plain_at = here + ":" + std::to_string(__LINE__ + 1) + ":";
    [[maybe_unused]] const Registration plain = test("clash::b", [] {});
    const std::string rows_at = here + ":" + std::to_string(__LINE__ + 2) + ":";
    [[maybe_unused]] const Registration rows =
        test_each("clash", {NamedRow{"a"}, NamedRow{"b"}}, [](const NamedRow&) {});
    // The table itself registered cleanly, so only registry_error finds the clash, and it gives
    // both places and the row index.
    const std::optional<std::string> clash = registry_error(registered_tests());
    ASSERT_TRUE(clash);
    // Columns depend on the call expression, so they are replaced by C before comparing; lines
    // stay exact.
    EXPECT_EQ(std::regex_replace(*clash, std::regex(R"(\.cpp:(\d+):\d+)"), ".cpp:$1:C"),
              "two tests are named `clash::b`: " + plain_at + "C and " + rows_at + "C (row 1)");
}

}  // namespace
}  // namespace proctor
