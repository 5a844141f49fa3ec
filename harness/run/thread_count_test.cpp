/*
 * Checks the precedence of option, variable and processor count in choose_thread_count, the stop
 * message for each malformed thread count, and the stack size fallback.
 */
#include "run/thread_count.hpp"

#include <gtest/gtest.h>

#include "run/failure_report.hpp"
#include "testing/map_environment.hpp"

namespace proctor {
namespace {

TEST(ChooseThreadCount, OptionThenVariableThenProcessors) {
    RunOptions with_option;
    with_option.test_threads = 3;
    // The variable is not read at all when the option is given: a bad value does not stop.
    EXPECT_EQ(choose_thread_count(with_option, testing::MapEnvironment{{"PROCTOR_TEST_THREADS", "x"}}, 8), 3u);
    // "+5" is accepted as 5, as parse_unsigned allows a leading plus.
    EXPECT_EQ(choose_thread_count(RunOptions{}, testing::MapEnvironment{{"PROCTOR_TEST_THREADS", "+5"}}, 8), 5u);
    EXPECT_EQ(choose_thread_count(RunOptions{}, testing::MapEnvironment{}, 8), 8u);
    // A processor count of 0 still yields one thread.
    EXPECT_EQ(choose_thread_count(RunOptions{}, testing::MapEnvironment{}, 0), 1u);
}

TEST(ChooseThreadCount, MalformedVariableStops) {
    // Each value must throw TestFailure; FAIL() is reached only when the call returns instead.
    for (const std::string value : {"0", "", "two", "-1", "1.5"}) {
        try {
            (void)choose_thread_count(RunOptions{}, testing::MapEnvironment{{"PROCTOR_TEST_THREADS", value}}, 8);
            FAIL() << value;
        } catch (const TestFailure& failure) {
            EXPECT_EQ(failure.message(), "PROCTOR_TEST_THREADS is `" + value + "`, should be a positive integer.");
        }
    }
}

TEST(StackSize, BytesFromTheVariableElseTwoMebibytes) {
    EXPECT_EQ(stack_size_from(testing::MapEnvironment{}), 2097152u);
    EXPECT_EQ(stack_size_from(testing::MapEnvironment{{"PROCTOR_MIN_STACK", "+8388608"}}), 8388608u);
    // A suffixed size is not a plain number, so the default is used rather than the run stopping.
    EXPECT_EQ(stack_size_from(testing::MapEnvironment{{"PROCTOR_MIN_STACK", "8M"}}), 2097152u);
}

}  // namespace
}  // namespace proctor
