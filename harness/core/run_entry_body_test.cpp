#include "core/run_entry_body.hpp"

#include <gtest/gtest.h>

namespace proctor {
namespace {

struct Stop {};

TEST(RunEntryBody, ReturningNothingOrCodeZeroSucceeds) {
    EXPECT_TRUE(run_entry_body(VoidTestFunction{[] {}}).succeeded());
    EXPECT_TRUE(run_entry_body(CodeTestFunction{[] { return 0; }}).succeeded());
}

TEST(RunEntryBody, NonZeroCodeFailsWithItsSignedValue) {
    const TestBodyResult positive = run_entry_body(CodeTestFunction{[] { return 3; }});
    ASSERT_FALSE(positive.succeeded());
    EXPECT_EQ(positive.failure_message(),
              "the test returned a termination value with a non-zero status code (3) which indicates a failure");
    const TestBodyResult negative = run_entry_body(CodeTestFunction{[] { return -2; }});
    ASSERT_FALSE(negative.succeeded());
    EXPECT_EQ(negative.failure_message(),
              "the test returned a termination value with a non-zero status code (-2) which indicates a failure");
}

TEST(RunEntryBody, StopsPassThrough) {
    EXPECT_THROW(run_entry_body(VoidTestFunction{[] { throw Stop{}; }}), Stop);
}

}  // namespace
}  // namespace proctor
