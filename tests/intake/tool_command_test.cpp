/*
 * Tests tool lookup and command building against a throwaway build tree in a sandbox home. The
 * fixture creates bin and bin/deps, places fake tool files, and builds ToolLookupContexts with an
 * explicit environment and program path, so most cases do not read the real process environment.
 * The cases cover variable precedence, the search beside the program, the two-line stop message,
 * the regular-file check and runner splitting. They also check that the started file is the one
 * found, not one of the same name on PATH.
 */
#include "intake/tool_command.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include <proctor/proctor.hpp>
#include <proctor/testing/scoped_current_directory.hpp>
#include <proctor/testing/scoped_variable.hpp>

#include "intake/sandbox_home.hpp"

namespace intake {
namespace {

namespace fs = std::filesystem;
using proctor::testing::ScopedCurrentDirectory;
using proctor::testing::ScopedVariable;

// The tool's file name on this platform ("tock.exe" on Windows).
const std::string tock_file = "tock" + std::string(executable_suffix);

// A build tree for lookups: bin/prog, bin/deps/prog, and tools placed by each test.
class ToolLookupTest : public ::testing::Test {
protected:
    // ASSERT_TRUE ends the test if the sandbox cannot be made. home_ is filled only here, so
    // root() is usable only after SetUp.
    void SetUp() override {
        auto home = SandboxHome::create();
        ASSERT_TRUE(home.ok()) << home.error().debug_rendering();
        home_.emplace(std::move(home.value()));
        fs::create_directories(root() / "bin" / "deps");
    }
    const fs::path& root() const { return home_->path(); }

    fs::path place(const fs::path& relative) {
        const fs::path path = root() / relative;
        // write_file returns an empty status on success, so EXPECT_FALSE checks that the write
        // worked. The content does not matter to lookup.
        EXPECT_FALSE(write_file(path, "tool"));
        return path;
    }
    // The program path is relative to the sandbox root and need not exist, as lookup uses only its
    // parent directory.
    ToolLookupContext context(EnvironmentEntries environment, const fs::path& program = "bin/prog") const {
        return ToolLookupContext{std::move(environment), root() / program};
    }
    // The message of the stop that the lookup raised, or "<no stop>".
    static std::string stop_message(const ToolLookupContext& context) {
        // locate_tool_executable reports failure by throwing TestFailure through fail, which is
        // caught here to read its message.
        try {
            locate_tool_executable("tock", context);
        } catch (const proctor::TestFailure& stop) {
            // The stop must carry the location of the fail call inside tool_command.cpp.
            EXPECT_EQ(stop.where().file, "tests/intake/tool_command.cpp");
            return stop.message();
        }
        return "<no stop>";
    }

    std::optional<SandboxHome> home_;
};

TEST_F(ToolLookupTest, VariableWinsWhateverItNames) {
    place(fs::path("bin") / tock_file);
    // The value comes back unchanged, even though a tool sits beside the program and nothing
    // exists at /nowhere.
    EXPECT_EQ(locate_tool_executable("tock", context({{"PROCTOR_BIN_tock", "/nowhere/tock"}})), "/nowhere/tock");
    // An empty value still counts as set.
    EXPECT_EQ(locate_tool_executable("tock", context({{"PROCTOR_BIN_tock", ""}})), "");
}

TEST_F(ToolLookupTest, ToolBesideTheProgramOrBesideItsDepsDirectory) {
    const fs::path beside = place(fs::path("bin") / tock_file);
    EXPECT_EQ(locate_tool_executable("tock", context({})), beside);
    // From bin/deps/prog the search moves up to bin.
    EXPECT_EQ(locate_tool_executable("tock", context({}, "bin/deps/prog")), beside);
    place(fs::path("bin") / "deps" / tock_file);  // "deps" is always left, even when the tool is there too
    EXPECT_EQ(locate_tool_executable("tock", context({}, "bin/deps/prog")), beside);
    fs::create_directories(root() / "other" / tock_file);  // a directory counts as found
    // There is no deps directory here, so the search stays in other.
    EXPECT_EQ(locate_tool_executable("tock", context({}, "other/prog")), root() / "other" / tock_file);
}

TEST_F(ToolLookupTest, NothingFoundStopsWithTwoLines) {
    // With no tool-path variable in the environment, the help line suggests an integration test.
    EXPECT_EQ(stop_message(context({{"PATH", "/bin"}})),
              "`PROCTOR_BIN_tock` is unset\n"
              "help: if this is running within a unit test, move it to an integration test to gain access to "
              "`PROCTOR_BIN_tock`");
    // Names come in environment order. The name that is not valid UTF-8 and PROCTOR_BINX, which
    // lacks the prefix's underscore, are left out.
    EXPECT_EQ(stop_message(context({{"PROCTOR_BIN_zeta", "/z"},
                                    {"PATH", "/bin"},
                                    {"PROCTOR_BIN_\xff", "/skipped: its name is not text"},
                                    {"PROCTOR_BIN_alpha", "/a"},
                                    {"PROCTOR_BINX", "/not the prefix"}})),
              "`PROCTOR_BIN_tock` is unset\n"
              "help: available binary names are \"zeta\", \"alpha\"");
}

TEST_F(ToolLookupTest, CommandNeedsARegularFile) {
    // A variable naming a file that does not exist passes lookup but fails the regular-file check.
    const auto missing = tool_command_for("tock", context({{"PROCTOR_BIN_tock", "/nowhere/tock"}}));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().path, "/nowhere/tock");
    EXPECT_EQ(missing.error().debug_rendering(), "ToolLookupError { path: \"/nowhere/tock\" }");

    // A directory fails too, and the error carries the path as located.
    const auto directory = tool_command_for("tock", context({{"PROCTOR_BIN_tock", root().string()}}));
    ASSERT_FALSE(directory.ok());
    EXPECT_EQ(directory.error().path, root());

    const fs::path tool = place(fs::path("bin") / tock_file);
    const auto found = tool_command_for("tock", context({}));
    ASSERT_TRUE(found.ok());
    // Without a runner, program is the located path text and executable is that file in absolute
    // form. They coincide here because the placed path is already absolute.
    EXPECT_EQ(found.value().program(), tool.string());
    EXPECT_EQ(found.value().executable(), tool);
    EXPECT_TRUE(found.value().arguments().empty());
    EXPECT_TRUE(found.value().environment_overlay().empty());
    EXPECT_FALSE(found.value().stdin_bytes().has_value());
}

TEST_F(ToolLookupTest, RunnerSplitsAtSingleSpaces) {
    const std::string tool = place(fs::path("bin") / tock_file).string();
    // A double space yields an empty argument, a trailing space an empty last argument, and the
    // tool's path is always appended last.
    const struct {
        std::string runner;
        std::string program;
        std::vector<std::string> arguments;
    } cases[] = {
        {"emulator", "emulator", {tool}},
        {"emulator --quiet", "emulator", {"--quiet", tool}},
        {"emulator  -v", "emulator", {"", "-v", tool}},
        {"emulator ", "emulator", {"", tool}},
    };
    for (const auto& c : cases) {
        const auto command = tool_command_for("tock", context({{std::string(runner_variable), c.runner}}));
        ASSERT_TRUE(command.ok());
        EXPECT_EQ(command.value().program(), c.program) << c.runner;
        EXPECT_EQ(command.value().arguments(), c.arguments) << c.runner;
        // Through a runner, no executable is pinned, so the runner is started by its name.
        EXPECT_FALSE(command.value().executable().has_value()) << c.runner;
    }
    // A runner value that is not valid UTF-8 is ignored, so the tool itself becomes the program.
    const auto not_text = tool_command_for("tock", context({{std::string(runner_variable), "emu\xff"}}));
    ASSERT_TRUE(not_text.ok());
    EXPECT_EQ(not_text.value().program(), tool);
}

TEST_F(ToolLookupTest, RunnerStartsTheToolWithTheTestsArguments) {
    const std::string tool = place(fs::path("bin") / tock_file).string();
    // PIPE_CHILD_PATH is a helper program given the mode echo-args, whose output the expectation
    // below spells out.
    const std::string runner = std::string(PIPE_CHILD_PATH) + " echo-args";
    auto command = tool_command_for("tock", context({{std::string(runner_variable), runner}}));
    ASSERT_TRUE(command.ok());
    auto output = command.value().add_args({"new-alarm", "test-id"}).run_to_completion();
    ASSERT_TRUE(output.ok()) << output.error().debug_rendering();
    // After echo-args come the tool path and then the test's two arguments, each ending in a NUL.
    // The explicit length of 19 keeps the NULs, where a plain literal would stop at the first.
    EXPECT_EQ(output.value().stdout_bytes, tool + std::string("\0new-alarm\0test-id\0", 19));
}

// A bare tool name is found in the current directory, and that very file is
// started, though a file of the same name comes first on PATH, also through a
// runner that looks its arguments up on PATH as env does (so do strace and
// valgrind). A runner that names no directory is looked up on PATH. Every tool
// here writes its own path.
TEST_F(ToolLookupTest, StartsTheFileItFoundNotOneOnPath) {
    // Three copies of the helper are made: a tool in the PATH directory, a tool in the directory
    // that becomes current, and a runner in the PATH directory.
    const fs::path on_path = root() / "on-path";
    const fs::path here = root() / "here";
    const std::string runner_file = "path-runner" + std::string(executable_suffix);
    fs::create_directories(on_path);
    fs::create_directories(here);
    for (const fs::path& copy : {on_path / tock_file, here / tock_file, on_path / runner_file}) {
        fs::copy_file(PIPE_CHILD_PATH, copy);
    }
#ifdef _WIN32
    const char separator = ';';
#else
    const char separator = ':';
#endif
    const char* inherited_path = std::getenv("PATH");
    // PATH gets on_path first, so a PATH search would find the wrong tool. ScopedVariable and
    // ScopedCurrentDirectory restore both when the test ends.
    const ScopedVariable path("PATH",
                              on_path.string() + (inherited_path ? separator + std::string(inherited_path) : ""));
    const ScopedCurrentDirectory current(here);

    struct Case {
        EnvironmentEntries environment;
        fs::path started;
    };
    // The first case starts the tool directly. The second goes through a runner given by a bare
    // name, which must be found on PATH.
    std::vector<Case> cases = {
        {{{"PROCTOR_BIN_tock", tock_file}}, here / tock_file},
        {{{"PROCTOR_BIN_tock", tock_file}, {std::string(runner_variable), "path-runner own-path"}},
         on_path / runner_file},
    };
#ifndef _WIN32
    // env looks its command up on PATH, so only the absolute tool path passed by tool_command_for
    // keeps it on the copy in here.
    cases.push_back({{{"PROCTOR_BIN_tock", tock_file}, {std::string(runner_variable), "env"}}, here / tock_file});
#endif
    for (const auto& c : cases) {
        // The variable holds a bare file name, which tool_command_for resolves against the current
        // directory, here.
        auto command = tool_command_for("tock", context(c.environment));
        ASSERT_TRUE(command.ok()) << command.error().debug_rendering();
        // own-path makes each copy print its own path. Through path-runner that is the runner's
        // path, which shows it was taken from on_path.
        auto output = command.value().add_arg("own-path").run_to_completion();
        ASSERT_TRUE(output.ok()) << output.error().debug_rendering();
        std::error_code error;
        // equivalent compares files rather than path spellings, and an error counts as false.
        EXPECT_TRUE(fs::equivalent(output.value().stdout_bytes, c.started, error))
            << output.value().stdout_bytes << " started instead of " << c.started;
    }
}

#if defined(__x86_64__) && defined(__linux__)
// The expected name is known here only for an x86-64 Linux build.
TEST(RunnerVariable, NamesTheBuildsTarget) { EXPECT_EQ(runner_variable, "PROCTOR_RUNNER_X86_64_LINUX"); }
#endif

}  // namespace
}  // namespace intake
