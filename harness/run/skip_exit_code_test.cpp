/*
 * Runs skip_exit_code over a table of variable values, each of which either gives a code or stops
 * with a message that quotes the value.
 */
#include "run/skip_exit_code.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <proctor/fail.hpp>

#include "testing/map_environment.hpp"

namespace proctor {
namespace {

using testing::MapEnvironment;

TEST(SkipExitCode, AWholeNumberFromOneTo255ElseAStopNamingTheVariable) {
    // One table row: the variable's value, where absent means unset, and the expected code or
    // stop.
    struct Case {
        std::optional<std::string> value;
        std::optional<int> code;
        bool stops;  // with a message naming the variable
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {"", std::nullopt, false},
        {"77", 77, false},
        {"1", 1, false},
        {"255", 255, false},
        {"0", std::nullopt, true},
        {"256", std::nullopt, true},
        {"-1", std::nullopt, true},
        {"seven", std::nullopt, true},
        {"77 ", std::nullopt, true},
    };
    for (const Case& c : cases) {
        MapEnvironment environment;
        // An unset variable is modelled by leaving it out of the map, which is a different case
        // from the empty string.
        if (c.value) environment.set("PROCTOR_SKIP_EXIT_CODE", *c.value);
        const std::string shown = c.value.value_or("(unset)");
        if (c.stops) {
            try {
                const std::optional<int> code = skip_exit_code(environment);
                // Reached only when a value that should stop did not throw; the returned code is
                // shown to help diagnose.
                ADD_FAILURE() << shown << " gave " << code.value_or(0);
            } catch (const TestFailure& failure) {
                EXPECT_EQ(failure.message(),
                          "PROCTOR_SKIP_EXIT_CODE is `" + *c.value + "`, should be a whole number from 1 to 255.")
                    << shown;
            }
        } else {
            EXPECT_EQ(skip_exit_code(environment), c.code) << shown;
        }
    }
}

}  // namespace
}  // namespace proctor
