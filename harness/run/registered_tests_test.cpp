#include <proctor/registration.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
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
    EXPECT_EQ(listed(), (std::vector<std::string>{
                            "alpha @ " + here + ":" + std::to_string(zeta_line + 1),
                            "ignored_one @ " + here + ":" + std::to_string(zeta_line + 5),
                            "sums @ " + here + ":" + std::to_string(zeta_line + 2),
                            "twice @ src/a:30",
                            "twice @ src/b:9",
                            "zeta @ " + here + ":" + std::to_string(zeta_line),
                        }));
    const TestRegistry registry = registered_tests();
    const TestEntry& sums_entry = *registry[2];
    EXPECT_TRUE(sums_entry.is_benchmark());
    EXPECT_EQ(sums_entry.alignment, NameAlignment::padded);
    EXPECT_TRUE(registry[1]->ignore);
    EXPECT_EQ(registry[1]->ignore_message, "not now");
    // A recorded location spans the name on the line of the call.
    const TestEntry& zeta_entry = *registry[5];
    EXPECT_GT(zeta_entry.start_column, 0u);
    EXPECT_EQ(zeta_entry.end_line, zeta_line);
    EXPECT_EQ(zeta_entry.end_column, zeta_entry.start_column + 4);

    EXPECT_EQ(registry_error(registry), "two tests are named `twice`: src/a:30:1 and src/b:9:2");

    // A registration made later joins in name order when the tests are asked for again.
    [[maybe_unused]] const Registration late = test("beta", &noop).at("src/late", 1, 1);
    const TestRegistry again = registered_tests();
    ASSERT_EQ(again.size(), 7u);
    EXPECT_EQ(again[1]->name, "beta");
    EXPECT_EQ(again[1]->source_file, "src/late");
}

}  // namespace
}  // namespace proctor
