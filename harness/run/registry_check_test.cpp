#include "run/registry_check.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proctor {
namespace {

void noop() {}

struct RegistryCase {
    std::string_view what;
    std::vector<std::string_view> names;
    std::optional<std::string> error;
};

// Each name is placed on its own line of "src/list", at column 5.
std::optional<std::string> error_for(const std::vector<std::string_view>& names) {
    std::vector<TestEntry> entries;
    for (std::size_t i = 0; i < names.size(); ++i) entries.push_back(test(names[i], &noop).at("src/list", i + 1, 5));
    std::vector<const TestEntry*> registry;
    for (const TestEntry& entry : entries) registry.push_back(&entry);
    return registry_error(registry);
}

TEST(RegistryCheck, AcceptsAscendingByteOrderAndNamesTheFirstFault) {
    const RegistryCase cases[] = {
        {"empty", {}, std::nullopt},
        {"one test", {"only"}, std::nullopt},
        // Upper case sorts before lower case, a prefix before its extensions, and
        // bytes above 0x7f (UTF-8) after every ASCII letter.
        {"byte order", {"Zeta", "alpha", "alpha::beta", "alpha_beta", "zeta", "\xc3\xa9t\xc3\xa9"}, std::nullopt},
        {"a name twice",
         {"alpha", "beta", "beta", "gamma"},
         "two tests are named `beta`: src/list:2:5 and src/list:3:5"},
        {"out of order",
         {"alpha", "gamma", "beta"},
         "the tests are not sorted by name: `gamma` (src/list:2:5) comes before `beta` (src/list:3:5)"},
        {"non-ASCII before ASCII",
         {"\xc3\xa9t\xc3\xa9", "zeta"},
         "the tests are not sorted by name: `\xc3\xa9t\xc3\xa9` (src/list:1:5) comes before `zeta` (src/list:2:5)"},
        {"only the first fault",
         {"beta", "alpha", "alpha"},
         "the tests are not sorted by name: `beta` (src/list:1:5) comes before `alpha` (src/list:2:5)"},
        {"a duplicate that is not adjacent is out of order",
         {"alpha", "beta", "alpha"},
         "the tests are not sorted by name: `beta` (src/list:2:5) comes before `alpha` (src/list:3:5)"},
    };
    for (const RegistryCase& c : cases) EXPECT_EQ(error_for(c.names), c.error) << c.what;
}

}  // namespace
}  // namespace proctor
