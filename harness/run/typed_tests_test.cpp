/*
 * Tests typed-test registration. It checks how append_type_name spells types: std names without
 * their namespace, a user specialization of type_name, and composed qualifiers and templates. It
 * also checks that test_types registers one test per listed type, named prefix::type and calling
 * the body for that type. Tests are registered at run time and read back from registered_tests by
 * name prefix.
 */
#include <proctor/typed_tests.hpp>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include <proctor/registration.hpp>

#include "run/registered_tables.hpp"

namespace geometry {
// An empty type that is used only for its name, which the specialization below gives it.
struct Point {};
}  // namespace geometry

// The spelling the documentation gives a user.
template <>
constexpr std::string_view proctor::type_name<geometry::Point> = "Point";

namespace proctor {
namespace {

// Returns the name append_type_name writes into an empty string.
template <class T>
std::string name_of() {
    std::string text;
    detail::append_type_name<T>(text);
    return text;
}

struct NameCase {
    std::string actual;
    std::string_view expected;
};

TEST(TypedTests, TypesHaveReadableNamesWithoutTheirNamespaces) {
    // Covers built-in spellings, std types, the user specialization, pointer and reference
    // qualifiers, arrays, and templates with type and value arguments.
    const NameCase cases[] = {
        {name_of<int>(), "int"},
        {name_of<unsigned>(), "unsigned int"},
        {name_of<unsigned long>(), "unsigned long"},
        {name_of<long long>(), "long long"},
        {name_of<long double>(), "long double"},
        {name_of<signed char>(), "signed char"},
        {name_of<char8_t>(), "char8_t"},
        {name_of<bool>(), "bool"},
        {name_of<std::nullptr_t>(), "nullptr_t"},
        {name_of<std::byte>(), "byte"},
        {name_of<std::string>(), "string"},
        {name_of<std::u8string_view>(), "u8string_view"},
        {name_of<geometry::Point>(), "Point"},
        // Composed from the names of the parts.
        {name_of<const char*>(), "const char*"},
        {name_of<char* const>(), "char* const"},
        {name_of<const int&>(), "const int&"},
        {name_of<std::string&&>(), "string&&"},
        {name_of<int[3]>(), "int[3]"},
        {name_of<std::vector<int>>(), "vector<int>"},
        {name_of<std::vector<geometry::Point>>(), "vector<Point>"},
        {name_of<std::map<std::string, std::vector<double>>>(), "map<string, vector<double>>"},
        {name_of<std::array<long, 4>>(), "array<long, 4>"},
        {name_of<std::optional<float>>(), "optional<float>"},
        {name_of<std::pair<int, char>>(), "pair<int, char>"},
        {name_of<std::tuple<>>(), "tuple<>"},
        {name_of<std::tuple<int, short, bool>>(), "tuple<int, short, bool>"},
        {name_of<std::unique_ptr<geometry::Point>>(), "unique_ptr<Point>"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// Keeps registered entries whose name starts with prefix, in the order registered_tests gives
// them.
std::vector<const TestEntry*> tests_under(std::string_view prefix) {
    std::vector<const TestEntry*> found;
    for (const TestEntry* entry : registered_tests()) {
        if (entry->name.starts_with(prefix)) found.push_back(entry);
    }
    return found;
}

// std::get throws std::bad_variant_access when the entry's body is not a CallableTest.
int call(const TestEntry& entry) {
    const CallableTest& body = std::get<CallableTest>(entry.body);
    return body.call(body.target);
}

TEST(TypedTests, OneTestPerTypeCallsTheBodyForItsType) {
    std::vector<std::string> called;
    std::vector<Registration> registrations;
    // The template form receives the type as T; returning 4 for double shows that the body's
    // return value comes back through call.
    registrations.push_back(test_types<int, double, geometry::Point>("typed::template", [&called]<class T>() {
        called.push_back(name_of<T>());
        return std::is_same_v<T, double> ? 4 : 0;
    }));
    // The tag form receives an object whose ::type is the type; both types here are empty when
    // value-initialized, so size() gives 0.
    registrations.push_back(test_types<std::string, std::vector<int>>("typed::tag", [&called](auto type) {
        using T = typename decltype(type)::type;
        called.push_back(name_of<T>() + " " + std::to_string(T{}.size()));
    }).ignored("later").with_kind(TestKind::integration));

    const std::vector<const TestEntry*> tests = tests_under("typed::");
    std::vector<std::string> names;
    std::vector<int> codes;
    for (const TestEntry* entry : tests) {
        names.emplace_back(entry->name);
        codes.push_back(call(*entry));
    }
    // The names are in name order, not in the order the types were listed.
    EXPECT_EQ(names, (std::vector<std::string>{"typed::tag::string", "typed::tag::vector<int>",
                                               "typed::template::Point", "typed::template::double",
                                               "typed::template::int"}));
    // The tag tests yield 0 even though their body returns nothing.
    EXPECT_EQ(codes, (std::vector<int>{0, 0, 0, 4, 0}));
    EXPECT_EQ(called, (std::vector<std::string>{"string 0", "vector<int> 0", "Point", "double", "int"}));
    // ignored and with_kind apply to every test of the tag list; the template list keeps the
    // defaults.
    for (const TestEntry* entry : tests) {
        const bool tagged = entry->name.starts_with("typed::tag::");
        EXPECT_EQ(entry->ignore, tagged) << entry->name;
        EXPECT_EQ(entry->kind, tagged ? TestKind::integration : TestKind::unit) << entry->name;
    }
}

// Two types of a list with one name: none of the list's tests is registered,
// and the error waits for the start.
TEST(TypedTests, TypesWithOneNameRegisterNothing) {
    // The expected error assumes that std::int32_t is spelled int here, clashing with int at list
    // positions 0 and 1.
    [[maybe_unused]] const Registration same = test_types<int, std::int32_t, long>("typed_twice", []<class T>() {});
    EXPECT_TRUE(tests_under("typed_twice::").empty());
    const std::vector<std::string>& errors = table_registration_errors();
    // The clash is recorded among the table registration errors rather than thrown, so the test
    // searches them for its text.
    EXPECT_NE(std::find_if(errors.begin(), errors.end(),
                           [](const std::string& text) {
                               return text.ends_with("are named `typed_twice::int`: types 0 and 1");
                           }),
              errors.end());
}

}  // namespace
}  // namespace proctor
