#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <proctor/check.hpp>
#include <proctor/fixture.hpp>
#include <proctor/skip.hpp>

#include "run/current_test.hpp"
#include "run/run_test.hpp"
#include "run/standard_streams.hpp"

namespace proctor {
namespace {

// What the fixtures and bodies below did, in order.
std::string journal;

struct Logged {
    Logged() { journal += "built "; }
    ~Logged() { journal += "destroyed"; }
    int value = 0;
};

struct ThrowsWhenBuilt {
    ThrowsWhenBuilt() { throw std::runtime_error("no database"); }
};
struct FailsWhenBuilt {
    FailsWhenBuilt() { fail("no port"); }
};
struct SkipsWhenBuilt {
    SkipsWhenBuilt() { skip("no GPU"); }
};
struct ChecksWhenBuilt {
    ChecksWhenBuilt() { check(false, "config missing"); }
};
struct ThrowsWhenDestroyed {
    ~ThrowsWhenDestroyed() noexcept(false) { throw std::runtime_error("file locked"); }
};
struct ChecksWhenDestroyed {
    ~ChecksWhenDestroyed() { check(false, "leak"); }
};

class FixtureLifetime : public ::testing::Test {
protected:
    void SetUp() override {
        route_standard_streams();
        journal.clear();
    }

    static TestResult run(const OwnedEntry& entry) {
        const auto test = std::make_shared<TestContext>();
        TestResult result = run_test(entry.entry(), TestRunSettings{true, std::nullopt}, test);
        result.output = test->output().take();
        return result;
    }
};

// However the body ends, the fixture was built before it and destroyed after it.
TEST_F(FixtureLifetime, DestroyedAfterTheBodyHoweverItEnds) {
    struct Case {
        const char* name;
        OwnedEntry entry;
        TestOutcome outcome;
    };
    Case cases[] = {
        {"passes",
         test_with<Logged>("passes", [](Logged& f) { journal += "body(" + std::to_string(f.value++) + ") "; }),
         TestOutcome::ok()},
        {"check fails",
         test_with<Logged>("checks",
                           [](Logged&) {
                               journal += "body ";
                               check(false, "no");
                           }),
         TestOutcome::failed()},
        {"stops",
         test_with<Logged>("stops",
                           [](Logged&) {
                               journal += "body ";
                               fail("stop");
                           }),
         TestOutcome::failed()},
        {"throws",
         test_with<Logged>("throws",
                           [](Logged&) -> void {
                               journal += "body ";
                               throw 5;
                           }),
         TestOutcome::failed()},
        {"skips",
         test_with<Logged>("skips",
                           [](Logged&) {
                               journal += "body ";
                               skip("later");
                           }),
         TestOutcome::ignored("later")},
        {"returns 3",
         test_with<Logged>("returns",
                           [](Logged&) {
                               journal += "body ";
                               return 3;
                           }),
         TestOutcome::failed()},
    };
    for (Case& c : cases) {
        journal.clear();
        EXPECT_EQ(run(c.entry).outcome, c.outcome) << c.name;
        const std::string body = std::string(c.name) == "passes" ? "body(0) " : "body ";
        EXPECT_EQ(journal, "built " + body + "destroyed") << c.name;
    }
    // A fresh fixture for every run of the same test: the first run left 1.
    journal.clear();
    EXPECT_EQ(run(cases[0].entry).outcome, TestOutcome::ok());
    EXPECT_EQ(journal, "built body(0) destroyed");
}

// The test's failure says that the fixture failed, and in which step; a
// constructor that stops keeps the body from running, one whose check fails
// does not. A stop's report says so too; a check's report stays as the check
// wrote it, at its place in the fixture.
TEST_F(FixtureLifetime, FailuresOfTheFixtureSayWhichStep) {
    struct Case {
        OwnedEntry entry;
        std::string failure_text;
        std::string report;
        bool body_runs;
    };
    const auto body = [](auto&) { journal += "body"; };
    const std::string fixture = "the fixture `proctor::(anonymous namespace)::";
    Case cases[] = {
        {test_with<ThrowsWhenBuilt>("a", body), fixture + "ThrowsWhenBuilt` could not be built: no database", "",
         false},
        {test_with<FailsWhenBuilt>("b", body), fixture + "FailsWhenBuilt` could not be built: no port", "", false},
        {test_with<ChecksWhenBuilt>("c", body),
         fixture + "ChecksWhenBuilt` failed while being built: check failed: config missing",
         "check failed: config missing", true},
        {test_with<ThrowsWhenDestroyed>("d", body),
         fixture + "ThrowsWhenDestroyed` failed while being destroyed: file locked", "", true},
        {test_with<ChecksWhenDestroyed>("e", body),
         fixture + "ChecksWhenDestroyed` failed while being destroyed: check failed: leak", "check failed: leak", true},
    };
    for (Case& c : cases) {
        journal.clear();
        const TestResult result = run(c.entry);
        EXPECT_EQ(result.outcome, TestOutcome::failed()) << c.failure_text;
        EXPECT_EQ(result.failure_text, c.failure_text);
        const std::string report = c.report.empty() ? c.failure_text : c.report;
        EXPECT_NE(result.output.find(":\n" + report + "\n"), std::string::npos) << result.output;
        EXPECT_EQ(journal, c.body_runs ? "body" : "") << c.failure_text;
    }
}

// A constructor that skips skips the test; a destructor that fails after a
// failing body adds its failure to the body's, which comes first in the output.
TEST_F(FixtureLifetime, SkipInTheConstructorAndFailuresOfBothBodyAndDestructor) {
    EXPECT_EQ(run(test_with<SkipsWhenBuilt>("skips", [](SkipsWhenBuilt&) { journal += "body"; })).outcome,
              TestOutcome::ignored("no GPU"));
    EXPECT_EQ(journal, "");

    const TestResult both =
        run(test_with<ThrowsWhenDestroyed>("both", [](ThrowsWhenDestroyed&) { fail("body broke"); }));
    EXPECT_EQ(both.outcome, TestOutcome::failed());
    EXPECT_NE(both.failure_text.find("failed while being destroyed: file locked"), std::string::npos)
        << both.failure_text;
    EXPECT_NE(both.failure_text.find("body broke"), std::string::npos) << both.failure_text;
    EXPECT_LT(both.output.find("body broke"), both.output.find("file locked")) << both.output;
}

}  // namespace
}  // namespace proctor
