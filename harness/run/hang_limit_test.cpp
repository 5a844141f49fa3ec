/*
 * Runs hang_limit over a table of variable values. Unset and empty give no limit, 1 to 1000000
 * give that many seconds, and anything else must stop with the message naming
 * PROCTOR_HANG_TIMEOUT.
 */
#include "run/hang_limit.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <proctor/fail.hpp>

#include "testing/map_environment.hpp"

namespace proctor {
namespace {

using testing::MapEnvironment;

TEST(HangLimit, WholeSecondsFromOneToTheLongestElseAStopNamingTheVariable) {
    struct Case {
        std::optional<std::string> value;
        std::optional<long long> seconds;
        bool stops;
    };
    // The stopping rows cover both edges (0 and 1000001), one past 64 bits, a sign, a fraction, a
    // unit suffix and a leading space.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {"", std::nullopt, false},
        {"2", 2, false},
        {"1000000", 1000000, false},
        {"0", std::nullopt, true},
        {"1000001", std::nullopt, true},
        {"18446744073709551616", std::nullopt, true},
        {"-1", std::nullopt, true},
        {"1.5", std::nullopt, true},
        {"2s", std::nullopt, true},
        {" 2", std::nullopt, true},
    };
    for (const Case& c : cases) {
        MapEnvironment environment;
        if (c.value) environment.set("PROCTOR_HANG_TIMEOUT", *c.value);
        const std::string shown = c.value.value_or("(unset)");
        if (c.stops) {
            try {
                const auto limit = hang_limit(environment);
                // Reached only when hang_limit returned instead of stopping; it shows the limit it
                // gave, or -1 for none.
                ADD_FAILURE() << shown << " gave " << (limit ? limit->count() : -1);
            } catch (const TestFailure& failure) {
                EXPECT_EQ(failure.message(), "PROCTOR_HANG_TIMEOUT is `" + *c.value +
                                                 "`, should be a whole number of seconds from 1 to 1000000.")
                    << shown;
            }
        } else {
            const auto limit = hang_limit(environment);
            // The ASSERT ends the test on a mismatch, so *c.seconds below is read only when both
            // sides hold a value.
            ASSERT_EQ(limit.has_value(), c.seconds.has_value()) << shown;
            if (limit) {
                EXPECT_EQ(limit->count(), *c.seconds) << shown;
            }
        }
    }
}

}  // namespace
}  // namespace proctor
