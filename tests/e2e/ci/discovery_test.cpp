// Tests turned into CTest tests by proctor_discover_tests, checked through
// CMake and CTest themselves: every name a program accepts reaches its test
// exactly, a name no command line could select stops the program before
// anything runs (and so fails the discovery), and a CTest test whose name no
// longer selects a test fails instead of passing without running. The
// programs are names_fixture, whose names are given through its environment.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <proctor/testing/file_contents.hpp>
#include <proctor_shared/path_text.hpp>

#include "e2e_process.hpp"

namespace {

namespace fs = std::filesystem;

// NAMES_FIXTURE_NAMES for these names: each name's bytes in hexadecimal, separated by commas.
std::string encoded(const std::vector<std::string>& names) {
    std::string hex;
    for (const std::string& name : names) {
        if (!hex.empty()) hex += ',';
        for (const unsigned char byte : name) {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02x", byte);
            hex += digits;
        }
    }
    return hex;
}

e2e::ProgramRun run_names(const std::vector<std::string>& names, const std::vector<std::string>& arguments,
                          e2e::EnvironmentEntries variables = {}) {
    variables.emplace_back("NAMES_FIXTURE_NAMES", encoded(names));
    return e2e::run_with_variables(NAMES_FIXTURE_PATH, arguments, variables);
}

const std::string not_selectable = ": no command line can select it exactly\n";

// The name is refused when the program starts, whatever it was asked to do,
// with the place of its test; nothing goes to standard output.
TEST(Discovery, NameNoCommandLineCanSelectStopsTheProgram) {
    struct Case {
        std::vector<std::string> names;
        std::string error;
    };
    const Case cases[] = {
        {{"ok", std::string("nul\0byte", 8)},
         "error: the name of the test at names:2:1, \"nul\\0byte\", holds a NUL byte" + not_selectable},
        {{"caf\xe9", "ok"},
         "error: the name of the test at names:1:1, \"caf\xef\xbf\xbd\", is not valid UTF-8" + not_selectable},
    };
    for (const Case& c : cases) {
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--list"}, {"--exact", "ok"}}) {
            const e2e::ProgramRun run = run_names(c.names, arguments);
            EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << c.error;
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, c.error);
        }
    }
}

// PROCTOR_REQUIRE_SELECTION (an on/off variable: "0" is off) fails a run
// that selects no test before anything is reported.
TEST(Discovery, RequiredSelectionFailsARunThatSelectsNothing) {
    const std::string refused = "error: the run selects no test, and PROCTOR_REQUIRE_SELECTION asks for at least one\n";
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> required;
        bool refused;
    };
    const Case cases[] = {
        {{"--exact", "gone"}, std::nullopt, false}, {{"--exact", "gone"}, "0", false},
        {{"--exact", "gone"}, "1", true},           {{"--exact", "gone"}, "", true},
        {{"--exact", "kept"}, "1", false},          {{"--ignored", "kept"}, "1", true},
    };
    for (const Case& c : cases) {
        e2e::EnvironmentEntries variables;
        if (c.required) variables.emplace_back("PROCTOR_REQUIRE_SELECTION", *c.required);
        const e2e::ProgramRun run = run_names({"kept"}, c.arguments, variables);
        const std::string what = c.arguments.back() + " with " + c.required.value_or("(unset)");
        if (c.refused) {
            EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << what;
            EXPECT_EQ(run.out, "") << what;
            EXPECT_EQ(run.err, refused) << what;
        } else {
            EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << what;
            EXPECT_EQ(run.err, "") << what;
            EXPECT_NE(run.out.find(c.arguments.back() == "kept" ? "running 1 test\n" : "running 0 tests\n"),
                      std::string::npos)
                << what << "\n" << run.out;
        }
    }
}

// How often `text` stands in `in`.
std::size_t count_of(const std::string& in, std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + text.size())) ++count;
    return count;
}

// A project that gives two programs to proctor_discover_tests, as a user
// would: "listed" with its names in an ENVIRONMENT property of its own and
// list-valued properties, "plain" with a prefix, extra arguments that hold a
// ";", and its names from the environment of the build and of CTest. Each
// program runs names_fixture.
// The start of the discovered project: two programs, `listed` and `plain`,
// that run the names fixture; each test adds its proctor_discover_tests calls.
constexpr const char* project_start =
    "cmake_minimum_required(VERSION 3.20)\n"
    "project(discovered LANGUAGES CXX)\n"
    "include(\"" PROCTOR_SOURCE_DIR "/cmake/proctor_discover_tests.cmake\")\n"
    "enable_testing()\n"
    "foreach(program listed plain)\n"
    "    add_executable(${program} wrapper.cpp)\n"
    "    target_compile_definitions(${program} PRIVATE FIXTURE=\"" NAMES_FIXTURE_PATH "\")\n"
    "endforeach()\n";

class DiscoveredProject : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto reason = e2e::not_on_windows("CMake and CTest of the build machine are not run from Windows")) {
            GTEST_SKIP() << *reason;
        }
        proctor::testing::write_file(source_ / "wrapper.cpp",
                                     "#include <unistd.h>\n"
                                     "int main(int, char** argv) { execv(FIXTURE, argv); return 127; }\n");
        proctor::testing::write_file(
            source_ / "CMakeLists.txt",
            std::string(project_start) +
            "proctor_discover_tests(TARGET listed\n"
            "    PROPERTIES ENVIRONMENT \"NAMES_FIXTURE_NAMES=" + encoded(names_) + ";NAMES_FIXTURE_UNUSED=1\"\n"
            "        LABELS \"listed;names\")\n"
            "proctor_discover_tests(TARGET plain TEST_PREFIX \"plain/\" EXTRA_ARGS --skip \"semi;colon\")\n");
    }

    e2e::ProgramRun cmake(const std::vector<std::string>& arguments, const std::string& program = CMAKE_PATH) {
        return e2e::run_program(program, arguments, environment_);
    }

    e2e::ScratchDirectory scratch_;
    const fs::path source_ = scratch_.directory("source");
    const fs::path build_ = scratch_.path() / "build";
    // Names that a command line, CMake's lists and quoting, or CTest could take apart.
    const std::vector<std::string> names_ = {
        "plain",  "tab\there",   "line\nfeed",   "cr\rhere", "esc\x1b[31m", "del\x7f",         "c1 \xc2\x85 next",
        "semi;colon", "[brackets] ]open[", "\"double\" 'single'", "$HOME ${CMAKE_COMMAND} @at@", "back\\slash\\",
        "-dash",  " spaces ",    "na\xc3\xafve \xe2\x9c\x93", ""};
    e2e::EnvironmentEntries environment_ =
        e2e::with(e2e::minimal_environment(intake::system_temporary_directory()),
                  {{"NAMES_FIXTURE_NAMES", encoded(names_)}});
};

TEST_F(DiscoveredProject, EveryNameReachesItsTestAndAVanishedOneFails) {
    const e2e::ProgramRun configured = cmake({"-S", proctor::path_to_utf8(source_), "-B", proctor::path_to_utf8(build_),
                                              "-G", "Ninja", "-DCMAKE_CXX_COMPILER=" HOST_CXX_COMPILER});
    ASSERT_EQ(configured.status, intake::ExitStatus::exited(0)) << configured.combined();
    const e2e::ProgramRun built = cmake({"--build", proctor::path_to_utf8(build_)});
    ASSERT_EQ(built.status, intake::ExitStatus::exited(0)) << built.combined();

    // Each name of both programs, but the one the extra arguments skip.
    const std::size_t tests = 2 * names_.size() - 1;
    const std::string all_passed = "100% tests passed, 0 tests failed out of " + std::to_string(tests) + "\n";
    const e2e::ProgramRun passed = cmake({"--test-dir", proctor::path_to_utf8(build_), "-V"}, CTEST_PATH);
    EXPECT_EQ(passed.status, intake::ExitStatus::exited(0)) << passed.combined();
    EXPECT_NE(passed.out.find(all_passed), std::string::npos) << passed.out;
    EXPECT_EQ(count_of(passed.out, ": running 1 test\n"), tests) << passed.out;

    // The labels are the list given, not words taken apart.
    const e2e::ProgramRun labelled = cmake({"--test-dir", proctor::path_to_utf8(build_), "-L", "^names$"}, CTEST_PATH);
    EXPECT_NE(labelled.out.find("100% tests passed, 0 tests failed out of " + std::to_string(names_.size()) + "\n"),
              std::string::npos)
        << labelled.out;

    // The tests are gone from the programs: every CTest test fails, those of
    // "listed" too, although its ENVIRONMENT property sets variables of its own.
    e2e::EnvironmentEntries hidden = e2e::with(environment_, {{"NAMES_FIXTURE_HIDDEN", "1"}});
    const e2e::ProgramRun vanished =
        e2e::run_program(CTEST_PATH, {"--test-dir", proctor::path_to_utf8(build_), "-V"}, hidden);
    EXPECT_EQ(vanished.status, intake::ExitStatus::exited(8)) << vanished.combined();
    EXPECT_NE(vanished.out.find("0% tests passed, " + std::to_string(tests) + " tests failed out of " +
                                std::to_string(tests) + "\n"),
              std::string::npos)
        << vanished.out;
    EXPECT_EQ(count_of(vanished.out, "PROCTOR_REQUIRE_SELECTION asks for at least one\n"), tests) << vanished.out;
}

// A name the program refuses fails the build that lists it, naming the test's
// place, and leaves CTest no list to run.
TEST_F(DiscoveredProject, RefusedNameFailsTheDiscovery) {
    environment_ = e2e::with(environment_, {{"NAMES_FIXTURE_NAMES", encoded({"fine", "caf\xe9"})}});
    const e2e::ProgramRun configured = cmake({"-S", proctor::path_to_utf8(source_), "-B", proctor::path_to_utf8(build_),
                                              "-G", "Ninja", "-DCMAKE_CXX_COMPILER=" HOST_CXX_COMPILER});
    ASSERT_EQ(configured.status, intake::ExitStatus::exited(0)) << configured.combined();
    const e2e::ProgramRun built = cmake({"--build", proctor::path_to_utf8(build_), "--target", "plain"});
    EXPECT_NE(built.status, intake::ExitStatus::exited(0));
    EXPECT_NE(built.out.find("proctor_discover_tests: listing the tests of plain failed:"), std::string::npos)
        << built.out;
    EXPECT_NE(built.out.find("error: the name of the test at names:2:1, \"caf\xef\xbf\xbd\", is not valid UTF-8"),
              std::string::npos)
        << built.out;
    EXPECT_FALSE(fs::exists(build_ / "plain_proctor_tests.cmake"));
}

// HANG_TIMEOUT gives every test the hang limit in its environment and a
// CTest TIMEOUT a little longer, which a TIMEOUT among the PROPERTIES
// replaces; a value that is no whole number of seconds stops the configuration.
TEST_F(DiscoveredProject, HangTimeoutSetsTheLimitAndTheCtestTimeout) {
    const auto write_project = [&](const std::string& plain_timeout) {
        proctor::testing::write_file(
            source_ / "CMakeLists.txt",
            std::string(project_start) +
            "proctor_discover_tests(TARGET listed TEST_PREFIX \"listed/\" HANG_TIMEOUT 7 PROPERTIES TIMEOUT 30)\n"
            "proctor_discover_tests(TARGET plain TEST_PREFIX \"plain/\" HANG_TIMEOUT " + plain_timeout + ")\n");
    };
    environment_ = e2e::with(environment_, {{"NAMES_FIXTURE_NAMES", encoded({"kept"})}});
    const std::vector<std::string> configure = {"-S", proctor::path_to_utf8(source_), "-B",
                                                proctor::path_to_utf8(build_), "-G", "Ninja",
                                                "-DCMAKE_CXX_COMPILER=" HOST_CXX_COMPILER};
    for (const std::string bad : {"0", "2.5", "ten"}) {
        write_project(bad);
        const e2e::ProgramRun refused = cmake(configure);
        EXPECT_NE(refused.status, intake::ExitStatus::exited(0)) << bad;
        EXPECT_NE(refused.err.find("proctor_discover_tests: HANG_TIMEOUT must be a whole number of seconds"),
                  std::string::npos)
            << bad << "\n" << refused.err;
    }
    write_project("4");
    const e2e::ProgramRun configured = cmake(configure);
    ASSERT_EQ(configured.status, intake::ExitStatus::exited(0)) << configured.combined();
    const e2e::ProgramRun built = cmake({"--build", proctor::path_to_utf8(build_)});
    ASSERT_EQ(built.status, intake::ExitStatus::exited(0)) << built.combined();

    const std::string listed = e2e::file_bytes(build_ / "listed_proctor_tests.cmake");
    EXPECT_NE(listed.find("PROCTOR_HANG_TIMEOUT=7"), std::string::npos) << listed;
    EXPECT_NE(listed.find("TIMEOUT 17"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\"TIMEOUT\" \"30\""), std::string::npos) << listed;
    const std::string plain = e2e::file_bytes(build_ / "plain_proctor_tests.cmake");
    EXPECT_NE(plain.find("PROCTOR_HANG_TIMEOUT=4"), std::string::npos) << plain;
    EXPECT_NE(plain.find("TIMEOUT 14"), std::string::npos) << plain;

    // What CTest makes of it: the TIMEOUT given last wins, and the tests still run and pass.
    const e2e::ProgramRun shown =
        cmake({"--test-dir", proctor::path_to_utf8(build_), "--show-only=json-v1"}, CTEST_PATH);
    for (const std::string seconds : {"30", "14"}) {
        const std::regex timeout("\"name\" : \"TIMEOUT\",\\s*\"value\" : " + seconds + "(\\.0)?\\s");
        EXPECT_TRUE(std::regex_search(shown.out, timeout)) << seconds << "\n" << shown.out;
    }
    const e2e::ProgramRun passed = cmake({"--test-dir", proctor::path_to_utf8(build_)}, CTEST_PATH);
    EXPECT_EQ(passed.status, intake::ExitStatus::exited(0)) << passed.combined();
}

}  // namespace
