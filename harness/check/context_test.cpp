#include <proctor/context.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <proctor/check.hpp>
#include <proctor/fail.hpp>
#include <proctor/spawn_thread.hpp>

#include "run/current_test.hpp"
#include "run/standard_streams.hpp"

namespace proctor {
namespace {

class Contexts : public ::testing::Test {
protected:
    void SetUp() override {
        route_standard_streams();
        set_capture_inheritance(true);
    }
    void TearDown() override { set_capture_inheritance(false); }

    struct Outcome {
        std::vector<std::string> failures;
        std::string output;
    };

    // Runs `body` on this thread as a test whose output is captured; a stop
    // ends the body and becomes one more failure, as the harness records it.
    static Outcome run_in_test(const std::function<void()>& body) {
        auto test = std::make_shared<TestContext>();
        {
            TestScope scope(test, true);
            try {
                body();
            } catch (const TestFailure& failure) {
                test->record_failure(failure.message());
            }
        }
        return Outcome{test->recorded_failures(), test->output().contents()};
    }
};

// Every kind of failure carries the contexts alive on its thread, outermost
// first, each on its own line; a context that has ended adds nothing.
TEST_F(Contexts, NestedContextsFollowEveryFailureInnermostLast) {
    const Outcome outcome = run_in_test([] {
        const std::string input = "abc";
        const auto outer = context("table ", std::string("numbers"));
        for (int row = 2; row <= 3; ++row) {
            const auto inner = context("row ", row, ": ", input);
            check_equal(row, 2);
        }
        check(false, "after the loop");
        {
            const auto scope = context('x', 1.5, nullptr);
            fail("stopped");
        }
    });
    EXPECT_EQ(outcome.failures,
              (std::vector<std::string>{
                  "check_equal failed: expected left == right\n left: 3\nright: 2\ncontext: table numbers\n"
                  "context: row 3: abc",
                  "check failed: after the loop\ncontext: table numbers",
                  "stopped\ncontext: table numbers\ncontext: 'x'1.5nullptr",
              }));
    // The report in the test's output reads the same.
    EXPECT_NE(outcome.output.find(":\ncheck_equal failed: expected left == right\n left: 3\nright: 2\n"
                                  "context: table numbers\ncontext: row 3: abc\n"),
              std::string::npos)
        << outcome.output;
}

// Pieces named by the caller are read when a failure reads them, not when the
// context is made; temporaries are kept by the context itself.
TEST_F(Contexts, PiecesAreReadAtTheFailureAndTemporariesKept) {
    const Outcome outcome = run_in_test([] {
        int attempt = 1;
        const auto scope = context("attempt ", attempt, " of ", attempt + 2, std::string(" tries"));
        attempt = 2;
        check(false, "flaky");
    });
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"check failed: flaky\ncontext: attempt 2 of 3 tries"});
}

// One kept in an object that ends out of turn leaves the chain whole.
TEST_F(Contexts, AContextEndingOutOfTurnLeavesTheOthers) {
    const Outcome outcome = run_in_test([] {
        std::optional<Context<const char (&)[6]>> early;
        early.emplace("early");
        const auto later = context("later");
        early.reset();
        check(false, "one");
    });
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"check failed: one\ncontext: later"});
}

// A spawned thread starts with its starter's contexts as they read when it
// started, then adds its own; its contexts stay its own.
TEST_F(Contexts, ASpawnedThreadCarriesItsStartersContexts) {
    const Outcome outcome = run_in_test([] {
        int row = 1;
        const auto scope = context("row ", row);
        std::thread helper = spawn_thread([] {
            const auto own = context("helper");
            check(false, "in the helper");
            fail("helper stops");
        });
        row = 2;
        helper.join();
        check(false, "in the test");
        spawn_thread([] { spawn_thread([] { check(false, "grandchild"); }).join(); }).join();
    });
    EXPECT_EQ(outcome.failures, (std::vector<std::string>{
                                    "check failed: in the helper\ncontext: row 1\ncontext: helper",
                                    "helper stops\ncontext: row 1\ncontext: helper",
                                    "check failed: in the test\ncontext: row 2",
                                    "check failed: grandchild\ncontext: row 2",
                                }));
}

// Outside any test a failure stops, with the contexts all the same.
TEST_F(Contexts, WithoutATestTheStopCarriesThem) {
    const auto scope = context("setting up");
    try {
        fail("no test here");
    } catch (const TestFailure& failure) {
        EXPECT_EQ(failure.message(), "no test here\ncontext: setting up");
    }
}

}  // namespace
}  // namespace proctor
