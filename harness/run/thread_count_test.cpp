#include "run/thread_count.hpp"

#include <gtest/gtest.h>

#include "run/failure.hpp"
#include "run/parse_count.hpp"

namespace proctor {
namespace {

TEST(ParseCount, AcceptsDigitsWithAnOptionalPlus) {
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> value;
    };
    const Case cases[] = {
        {"4", 4},   {"+4", 4},   {"0", 0},    {"007", 7}, {"18446744073709551615", UINT64_MAX},
        {"", {}},   {"+", {}},   {"-1", {}},  {"++1", {}}, {" 1", {}},
        {"1 ", {}}, {"1e3", {}}, {"0x10", {}}, {"18446744073709551616", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_count(c.text), c.value) << c.text;
}

TEST(ChooseThreadCount, OptionThenVariableThenProcessors) {
    RunOptions with_option;
    with_option.test_threads = 3;
    // The variable is not read at all when the option is given: a bad value does not stop.
    EXPECT_EQ(choose_thread_count(with_option, MapEnvironment{{"PROCTOR_TEST_THREADS", "x"}}, 8), 3u);
    EXPECT_EQ(choose_thread_count(RunOptions{}, MapEnvironment{{"PROCTOR_TEST_THREADS", "+5"}}, 8), 5u);
    EXPECT_EQ(choose_thread_count(RunOptions{}, MapEnvironment{}, 8), 8u);
    EXPECT_EQ(choose_thread_count(RunOptions{}, MapEnvironment{}, 0), 1u);
}

TEST(ChooseThreadCount, MalformedVariableStops) {
    for (const std::string value : {"0", "", "two", "-1", "1.5"}) {
        try {
            (void)choose_thread_count(RunOptions{}, MapEnvironment{{"PROCTOR_TEST_THREADS", value}}, 8);
            FAIL() << value;
        } catch (const TestFailure& failure) {
            EXPECT_EQ(failure.message(), "PROCTOR_TEST_THREADS is `" + value + "`, should be a positive integer.");
        }
    }
}

TEST(StackSize, BytesFromTheVariableElseTwoMebibytes) {
    EXPECT_EQ(stack_size_from(MapEnvironment{}), 2097152u);
    EXPECT_EQ(stack_size_from(MapEnvironment{{"PROCTOR_MIN_STACK", "+8388608"}}), 8388608u);
    EXPECT_EQ(stack_size_from(MapEnvironment{{"PROCTOR_MIN_STACK", "8M"}}), 2097152u);
}

}  // namespace
}  // namespace proctor
