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

// A name must come back exactly on a command line (`--exact -- NAME`) and in
// the UTF-8 listing that CTest's discovery reads; every other character may stand in it.
TEST(RegistryCheck, RefusesNamesNoCommandLineCanSelect) {
    using namespace std::string_view_literals;
    const std::string not_selectable = ": no command line can select it exactly";
    const RegistryCase cases[] = {
        {"control characters, spaces and non-ASCII pass",
         {"\x1b[31m red", "del\x7f", "line\nfeed", "tab\there\r", "\xc2\x85 next line \xe2\x80\xa8 \xef\xbb\xbf"},
         std::nullopt},
        {"the empty name passes", {""}, std::nullopt},
        {"a NUL byte", {"a", "b\0c"sv}, "the name of the test at src/list:2:5, \"b\\0c\", holds a NUL byte" + not_selectable},
        {"Latin-1", {"caf\xe9"}, "the name of the test at src/list:1:5, \"caf\xef\xbf\xbd\", is not valid UTF-8" + not_selectable},
        {"a cut sequence at the end", {"cut\xe2\x80"}, "the name of the test at src/list:1:5, \"cut\xef\xbf\xbd\", is not valid UTF-8" + not_selectable},
        {"an encoded surrogate", {"\xed\xa0\x80"}, "the name of the test at src/list:1:5, \"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\", is not valid UTF-8" + not_selectable},
        {"an overlong slash", {"a\xc0\xaf" "b"}, "the name of the test at src/list:1:5, \"a\xef\xbf\xbd\xef\xbf\xbd" "b\", is not valid UTF-8" + not_selectable},
        // The names are looked at before their order.
        {"before a fault of order", {"zeta", "alpha", "z\xff"}, "the name of the test at src/list:3:5, \"z\xef\xbf\xbd\", is not valid UTF-8" + not_selectable},
    };
    for (const RegistryCase& c : cases) EXPECT_EQ(error_for(c.names), c.error) << c.what;
}

}  // namespace
}  // namespace proctor
