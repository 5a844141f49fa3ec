/*
 * Checks choose_shuffle_seed on each mix of shuffle flag, given seed and clock reading, including
 * the failure stop when only the clock could supply a seed.
 */
#include "run/shuffle_seed.hpp"

#include <gtest/gtest.h>

#include "run/failure_report.hpp"

namespace proctor {
namespace {

using namespace std::chrono_literals;

// Builds options that differ only in the two fields choose_shuffle_seed reads.
RunOptions with_shuffle(bool shuffle, std::optional<std::uint64_t> seed) {
    RunOptions options;
    options.shuffle = shuffle;
    options.shuffle_seed = seed;
    return options;
}

TEST(ChooseShuffleSeed, PrefersTheGivenSeedThenTheClock) {
    const std::chrono::nanoseconds now = 1'700'000'000'123'456'789ns;
    EXPECT_EQ(choose_shuffle_seed(with_shuffle(false, std::nullopt), now), std::nullopt);
    EXPECT_EQ(choose_shuffle_seed(with_shuffle(false, 7), now), 7u);
    // A given seed of zero is still a seed: it wins over the clock rather than reading as absent.
    EXPECT_EQ(choose_shuffle_seed(with_shuffle(true, 0), now), 0u);
    EXPECT_EQ(choose_shuffle_seed(with_shuffle(true, std::nullopt), now), 1'700'000'000'123'456'789u);
    // A given seed needs no clock.
    EXPECT_EQ(choose_shuffle_seed(with_shuffle(true, 9), std::nullopt), 9u);
    EXPECT_EQ(choose_shuffle_seed(with_shuffle(false, std::nullopt), std::nullopt), std::nullopt);
}

TEST(ChooseShuffleSeed, StopsWhenTheClockIsNeededButReadsBefore1970) {
    try {
        choose_shuffle_seed(with_shuffle(true, std::nullopt), std::nullopt);
        // Reached only when the call returns instead of throwing the failure.
        FAIL() << "expected a failure stop";
    } catch (const TestFailure& failure) {
        EXPECT_TRUE(failure.message().starts_with("Failed to get system time")) << failure.message();
    }
}

}  // namespace
}  // namespace proctor
