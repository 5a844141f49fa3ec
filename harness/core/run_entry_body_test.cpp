/*
 * Checks that run_entry_body hands back each body's code, that code_result turns only 0 into
 * success and quotes any other code with its sign, and that an exception thrown by a body reaches
 * the caller.
 */
#include "core/run_entry_body.hpp"

#include <gtest/gtest.h>

namespace proctor {
namespace {

// A type unrelated to any harness exception, so the test shows that any throw passes through.
struct Stop {};

// The call target of a CallableTest: reads the int the holder points at.
int answer_of(void* target) { return *static_cast<int*>(target); }

TEST(RunEntryBody, ReturningNothingOrCodeZeroSucceeds) {
    EXPECT_TRUE(code_result(run_entry_body(VoidTestFunction{[] {}})).succeeded());
    EXPECT_TRUE(code_result(run_entry_body(CodeTestFunction{[] { return 0; }})).succeeded());
}

TEST(RunEntryBody, NonZeroCodeFailsWithItsSignedValue) {
    const TestBodyResult positive = code_result(run_entry_body(CodeTestFunction{[] { return 3; }}));
    ASSERT_FALSE(positive.succeeded());
    EXPECT_EQ(positive.failure_message(),
              "the test returned a termination value with a non-zero status code (3) which indicates a failure");
    // A negative code keeps its sign in the message, as std::to_string prints an int.
    const TestBodyResult negative = code_result(run_entry_body(CodeTestFunction{[] { return -2; }}));
    ASSERT_FALSE(negative.succeeded());
    EXPECT_EQ(negative.failure_message(),
              "the test returned a termination value with a non-zero status code (-2) which indicates a failure");
}

TEST(RunEntryBody, ACallableBodyAnswersWhatItsCallReturns) {
    int answer = 7;
    EXPECT_EQ(run_entry_body(CallableTest{&answer_of, &answer}), 7);
}

TEST(RunEntryBody, StopsPassThrough) {
    EXPECT_THROW(run_entry_body(VoidTestFunction{[] { throw Stop{}; }}), Stop);
}

}  // namespace
}  // namespace proctor
