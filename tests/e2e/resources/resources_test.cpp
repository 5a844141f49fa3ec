// End-to-end tests of fixtures and shared resources: the console report of
// fixtures that fail in each step and of shared resources that are built once
// or fail to build, the run's end when a shared resource cannot be destroyed,
// and the JUnit file's messages. Thread ids and run times are normalised;
// lines stay (they are those of resources_fixture.cpp), columns do not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_process.hpp"

namespace {

const std::string fixture_file = "tests/e2e/resources/resources_fixture.cpp";

e2e::ProgramRun run_fixture(const std::vector<std::string>& arguments, const e2e::EnvironmentEntries& variables = {}) {
    return e2e::run_with_variables(RESOURCES_FIXTURE_PATH, arguments, variables);
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// A fixture is destroyed after its body however the body ends, and a failure
// while it is built or destroyed says so; a shared resource that cannot be
// built fails each of the three tests that ask with one message, its factory
// called once; one that asks for itself fails instead of hanging; the good
// shared resource is destroyed after the last result, before the summary.
TEST(Resources, PrettyReportOfFixturesAndSharedResources) {
    const e2e::ProgramRun run = run_fixture({"--test-threads", "1", "--skip", "teardown::", "--skip", "zz_exit::"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "");
    const std::string at = "' (ID) panicked at " + fixture_file + ":";
    const std::string loop =
        "the shared resource `(anonymous namespace)::Loop` was asked for while it was being "
        "built, by its own factory or by a factory that its factory waits for: it can never be "
        "built\n";
    const std::string server =
        "the shared resource `(anonymous namespace)::Server` could not be built: port 8080 is "
        "taken\n";
    EXPECT_EQ(e2e::without_columns_and_times(run.out),
              "\n"
              "running 13 tests\n"
              "test fixture::body_fails ... FAILED\n"
              "test fixture::body_throws ... FAILED\n"
              "test fixture::constructor_skips ... ignored, no loopback port free\n"
              "test fixture::constructor_throws ... FAILED\n"
              "test fixture::destructor_checks ... FAILED\n"
              "test fixture::destructor_fails ... FAILED\n"
              "test fixture::passes ... ok\n"
              "test shared::asks_for_itself ... FAILED\n"
              "test shared::broken_a ... FAILED\n"
              "test shared::broken_b ... FAILED\n"
              "test shared::broken_c ... FAILED\n"
              "test shared::corpus_first ... ok\n"
              "test shared::corpus_second ... ok\n"
              "corpus destroyed\n"
              "\n"
              "failures:\n"
              "\n"
              "---- fixture::body_fails stdout ----\n"
              "journal built\n"
              "body runs\n"
              "\n"
              "thread 'fixture::body_fails" +
                  at +
                  "42:C:\n"
                  "check_equal failed: expected left == right\n"
                  " left: 0\n"
                  "right: 1\n" +
                  e2e::backtrace_note +
                  "journal destroyed\n"
                  "\n"
                  "---- fixture::body_throws stdout ----\n"
                  "journal built\n"
                  "journal destroyed\n"
                  "\n"
                  "thread 'fixture::body_throws" +
                  at +
                  "44:C:\n"
                  "body gave up\n"
                  "\n"
                  "---- fixture::constructor_throws stdout ----\n"
                  "\n"
                  "thread 'fixture::constructor_throws" +
                  at +
                  "48:C:\n"
                  "the fixture `(anonymous namespace)::Unbuildable` could not be built: no database on this host\n"
                  "\n"
                  "---- fixture::destructor_checks stdout ----\n"
                  "\n"
                  "thread 'fixture::destructor_checks" +
                  at +
                  "33:C:\n"
                  "check_equal failed: expected left == right\n"
                  " left: 2\n"
                  "right: 0\n"
                  "\n"
                  "---- fixture::destructor_fails stdout ----\n"
                  "\n"
                  "thread 'fixture::destructor_fails" +
                  at +
                  "29:C:\n"
                  "the lock file is still there\n"
                  "\n"
                  "thread 'fixture::destructor_fails" +
                  at +
                  "52:C:\n"
                  "the fixture `(anonymous namespace)::FailsWhenDestroyed` failed while being destroyed: the lock "
                  "file is still there\n"
                  "\n"
                  "---- shared::asks_for_itself stdout ----\n"
                  "\n"
                  "thread 'shared::asks_for_itself" +
                  at + "87:C:\n" + loop +
                  "\n"
                  "thread 'shared::asks_for_itself" +
                  at +
                  "88:C:\n"
                  "the shared resource `(anonymous namespace)::Loop` could not be built: " +
                  loop +
                  "\n"
                  "---- shared::broken_a stdout ----\n"
                  "starting the server\n"
                  "\n"
                  "thread 'shared::broken_a" +
                  at + "80:C:\n" + server +
                  "\n"
                  "---- shared::broken_b stdout ----\n"
                  "\n"
                  "thread 'shared::broken_b" +
                  at + "79:C:\n" + server +
                  "\n"
                  "---- shared::broken_c stdout ----\n"
                  "\n"
                  "thread 'shared::broken_c" +
                  at + "82:C:\n" + server +
                  "\n"
                  "\n"
                  "failures:\n"
                  "    fixture::body_fails\n"
                  "    fixture::body_throws\n"
                  "    fixture::constructor_throws\n"
                  "    fixture::destructor_checks\n"
                  "    fixture::destructor_fails\n"
                  "    shared::asks_for_itself\n"
                  "    shared::broken_a\n"
                  "    shared::broken_b\n"
                  "    shared::broken_c\n"
                  "\n"
                  "test result: FAILED. 3 passed; 9 failed; 1 ignored; 0 measured; 2 filtered out; finished in "
                  "X.XXs\n"
                  "\n");
}

// Tests that run at the same time and ask for the same resource wait for one
// build: the good one is built and destroyed once, and the broken one's
// factory runs once while all three of its tests fail with its message.
TEST(Resources, BuiltOnceWhenTestsAskAtTheSameTime) {
    for (int round = 0; round < 5; ++round) {
        const e2e::ProgramRun run = run_fixture({"--test-threads", "8", "--show-output", "shared::"});
        EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
        EXPECT_EQ(count_of(run.out, "corpus built\n"), 1u) << run.out;
        EXPECT_EQ(count_of(run.out, "corpus destroyed\n"), 1u) << run.out;
        EXPECT_EQ(count_of(run.out, "starting the server\n"), 1u) << run.out;
        EXPECT_EQ(count_of(run.out, "`(anonymous namespace)::Server` could not be built: port 8080 is taken\n"), 3u)
            << run.out;
        EXPECT_NE(run.out.find("test result: FAILED. 2 passed; 4 failed;"), std::string::npos) << run.out;
        // The objects go after the last result and before the summary.
        EXPECT_LT(run.out.rfind("test shared::"), run.out.find("corpus destroyed\n")) << run.out;
        EXPECT_LT(run.out.find("corpus destroyed\n"), run.out.find("\nfailures:\n")) << run.out;
    }
}

// A shared resource whose destructor throws fails the run, which says why on
// standard error after its last result, although every test passed.
TEST(Resources, DestructorThatThrowsFailsTheRun) {
    const e2e::ProgramRun run = run_fixture({"teardown::"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(e2e::without_columns_and_times(run.out),
              "\n"
              "running 1 test\n"
              "test teardown::throws ... ok\n"
              "\n"
              "test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 14 filtered out; finished in X.XXs\n"
              "\n");
    EXPECT_EQ(run.err,
              "error: the shared resource `(anonymous namespace)::Socket` failed while being destroyed: socket still "
              "in use\n");
}

// A factory that ends the process ends it like any test that does: the run's
// report is completed, naming the test that asked.
TEST(Resources, FactoryThatEndsTheProcess) {
    const e2e::ProgramRun run = run_fixture({"zz_exit::"});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_NE(run.out.find("about to exit\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("test zz_exit::in_factory ... FAILED\n"), std::string::npos) << run.out;
    EXPECT_NE(run.combined().find("the test ended the process early: exit() was called"), std::string::npos)
        << run.combined();
}

// The JUnit file's failure messages say which step of the fixture failed, also
// for a check that failed in its destructor.
TEST(Resources, JunitFileNamesTheFixtureStep) {
    const e2e::ScratchDirectory scratch;
    const std::filesystem::path file = scratch.path() / "report.xml";
    const e2e::ProgramRun run = run_fixture({"fixture::"}, {{"PROCTOR_JUNIT_FILE", file.string()}});
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    const std::string document = e2e::file_bytes(file);
    for (const std::string message : {
             "message=\"the fixture `(anonymous namespace)::ChecksWhenDestroyed` failed while being destroyed: "
             "check_equal failed: expected left == right&#xA; left: 2&#xA;right: 0\"",
             "message=\"the fixture `(anonymous namespace)::Unbuildable` could not be built: no database on this "
             "host\"",
             "message=\"the fixture `(anonymous namespace)::FailsWhenDestroyed` failed while being destroyed: the "
             "lock file is still there\"",
         }) {
        EXPECT_NE(document.find(message), std::string::npos) << message << "\n" << document;
    }
}

}  // namespace
