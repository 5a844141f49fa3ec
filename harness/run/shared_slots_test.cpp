#include "run/shared_slots.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <proctor/check.hpp>
#include <proctor/owned_entry.hpp>
#include <proctor/shared_resource.hpp>
#include <proctor/skip.hpp>
#include <proctor/spawn_thread.hpp>

#include "run/current_test.hpp"
#include "run/run_test.hpp"
#include "run/standard_streams.hpp"

namespace proctor {
namespace {

struct Port {
    int number = 0;
};

// Says when it goes, into a journal of the test's own.
struct Noted {
    Noted(std::string* journal, std::string name) : journal(journal), name(std::move(name)) {}
    ~Noted() { *journal += name + " destroyed "; }
    std::string* journal;
    std::string name;
};

struct Unbreakable {
    ~Unbreakable() noexcept(false) { throw std::runtime_error("still in use"); }
};

class SharedSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        route_standard_streams();
        set_capture_inheritance(true);
    }
    void TearDown() override {
        set_capture_inheritance(false);
        (void)destroy_shared_resources();
    }

    template <class Body>
    static TestResult run(Body body) {
        const OwnedEntry entry = test("shared", std::move(body));
        const auto context = std::make_shared<TestContext>();
        TestResult result = run_test(entry.entry(), TestRunSettings{true, std::nullopt}, context);
        result.output = context->output().take();
        return result;
    }
};

// Threads that ask at the same time all get the one object, built once.
TEST_F(SharedSlotsTest, BuiltOnceForEveryThreadThatAsks) {
    std::atomic<int> builds = 0;
    const Shared<Port> port([&builds] {
        ++builds;
        return Port{8080};
    });
    std::vector<std::thread> threads;
    std::vector<Port*> seen(8);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] { seen[i] = &port.get(); });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(builds.load(), 1);
    for (Port* object : seen) EXPECT_EQ(object, seen.front());
    EXPECT_EQ(port->number, 8080);
    EXPECT_EQ(&*port, seen.front());
}

// A factory that fails, stops, records a failed check or answers no object
// fails every test that asks with one message, and runs once.
TEST_F(SharedSlotsTest, FailedBuildFailsEveryAskerWithOneMessageAndIsNotRetried) {
    struct Case {
        std::function<std::unique_ptr<Port>()> factory;
        std::string why;
    };
    const Case cases[] = {
        {[]() -> std::unique_ptr<Port> { throw std::runtime_error("port taken"); }, "port taken"},
        {[]() -> std::unique_ptr<Port> { fail("no network"); }, "no network"},
        {[] {
             check(false, "half configured");
             return std::make_unique<Port>();
         },
         "check failed: half configured"},
        {[] { return std::unique_ptr<Port>(); }, "its factory answered no object"},
    };
    for (const Case& c : cases) {
        int builds = 0;
        const Shared<Port> port([&] {
            ++builds;
            return c.factory();
        });
        const std::string message =
            "the shared resource `proctor::(anonymous namespace)::Port` could not be built: " + c.why;
        for (int asker = 0; asker < 3; ++asker) {
            const TestResult result = run([&] { (void)port.get(); });
            EXPECT_EQ(result.outcome, TestOutcome::failed()) << c.why;
            EXPECT_NE(result.failure_text.find(message), std::string::npos) << result.failure_text;
            EXPECT_NE(result.output.find(message), std::string::npos) << result.output;
        }
        EXPECT_EQ(builds, 1) << c.why;
    }
}

// A factory that skips skips every test that asks, with its reason; a
// helper thread that asks fails its test, as any skip there does.
TEST_F(SharedSlotsTest, SkippingFactorySkipsEveryAsker) {
    int builds = 0;
    const Shared<Port> port([&]() -> Port {
        ++builds;
        skip("no loopback device");
    });
    EXPECT_EQ(run([&] { (void)port.get(); }).outcome, TestOutcome::ignored("no loopback device"));
    EXPECT_EQ(run([&] { (void)port->number; }).outcome, TestOutcome::ignored("no loopback device"));
    EXPECT_EQ(run([&] { spawn_thread([&] { (void)port.get(); }).join(); }).outcome, TestOutcome::failed());
    EXPECT_EQ(builds, 1);
}

// A factory that needs itself, directly or through another factory, fails at
// once instead of waiting for ever.
TEST_F(SharedSlotsTest, FactoryAskingForItselfFailsInsteadOfHanging) {
    const Shared<Port>* other = nullptr;
    const Shared<Port> first([&] { return Port{other->get().number + 1}; });
    const Shared<Port> second([&] { return Port{first.get().number + 1}; });
    other = &second;
    const TestResult result = run([&] { (void)first.get(); });
    EXPECT_EQ(result.outcome, TestOutcome::failed());
    EXPECT_NE(result.failure_text.find("was asked for while it was being built"), std::string::npos)
        << result.failure_text;
    EXPECT_EQ(
        result.failure_text.rfind("the shared resource `proctor::(anonymous namespace)::Port` could not be built: ", 0),
        0u)
        << result.failure_text;
}

// Objects go in the reverse order of their building, a factory's own needs
// last; the next run builds anew; a destructor that throws is reported.
TEST_F(SharedSlotsTest, DestroyedInReverseOrderOfBuildingThenBuiltAnew) {
    std::string journal;
    int builds = 0;
    const Shared<Noted> settings([&] {
        ++builds;
        return std::make_unique<Noted>(&journal, "settings");
    });
    const Shared<Noted> server([&] {
        (void)settings.get();
        return std::make_unique<Noted>(&journal, "server");
    });
    const Shared<Unbreakable> locked;
    (void)server.get();
    (void)locked.get();
    const std::vector<std::string> failures = destroy_shared_resources();
    EXPECT_EQ(journal, "server destroyed settings destroyed ");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0],
              "the shared resource `proctor::(anonymous namespace)::Unbreakable` failed while being destroyed: still "
              "in use");
    EXPECT_EQ(destroy_shared_resources(), std::vector<std::string>{});

    (void)settings.get();
    EXPECT_EQ(builds, 2);
}

// Outside any test the object is built as well; a failure there stops the
// calling thread like fail().
TEST_F(SharedSlotsTest, AskedOutsideAnyTest) {
    const Shared<Port> port([] { return Port{1}; });
    EXPECT_EQ(port->number, 1);
    const Shared<Port> broken([]() -> Port { throw std::runtime_error("down"); });
    EXPECT_THROW((void)broken.get(), TestFailure);
    EXPECT_THROW((void)broken.get(), TestFailure);
}

}  // namespace
}  // namespace proctor
