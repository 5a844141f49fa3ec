// reminder_ingest run as a user runs it: against the real tock, against fake
// tools that misbehave in chosen ways, and with a broken environment. Every
// run gets a TMPDIR of its own that must be left exactly as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include <proctor_shared/path_text.hpp>

#include "e2e_process.hpp"
#include "tool_record.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// How one intake test ended: passed, or stopped at a location with a message.
struct Ending {
    std::string location;  // empty: the test passed
    std::string message;
};
// The expected ending for a test that must report ok, because its location is empty.
const Ending passed{};

// Fixture whose TMPDIR starts with one file and one directory and is snapshotted; each run() of
// the program must leave that snapshot unchanged.
class IntakeRun : public ::testing::Test {
protected:
    void SetUp() override {
        temporary_ = scratch_.directory("tmp");
        // A file the program never created, so a cleanup that removes too much changes the
        // snapshot.
        std::ofstream(temporary_ / "already-here.txt") << "left alone";
        // This name fits the sandbox pattern checked below (.tmp and six letters or digits), so a
        // cleanup that deletes by pattern rather than by the exact directory it made is caught.
        fs::create_directory(temporary_ / ".tmpAAAAAA");
        // The snapshot includes both seeded entries and is taken before any run.
        before_ = tree_snapshot(temporary_);
        // Tests add or change entries in this environment before calling run().
        environment_ = minimal_environment(temporary_);
    }

    // Points the program at the fake tool, with the given settings and a record directory.
    void use_fake_tool(const EnvironmentEntries& settings) {
        // records_ exists only after this call, so record() is valid only in tests that used the
        // fake tool.
        records_ = scratch_.directory("records");
        // The program finds tock through this variable; the fake tool writes what it received
        // under FAKE_TOOL_RECORD_DIR.
        intake::set_environment_entry(environment_, "PROCTOR_BIN_tock", FAKE_TOOL_PATH);
        intake::set_environment_entry(environment_, "FAKE_TOOL_RECORD_DIR", records_.string());
        // Case settings are applied after the two fixed entries.
        for (const auto& [name, value] : settings) intake::set_environment_entry(environment_, name, value);
    }

    // Runs the program with no arguments and the fixture environment.
    ProgramRun run(const fs::path& program = REMINDER_INGEST_PATH) {
        ProgramRun result = run_program(program, {}, environment_);
        // EXPECT rather than ASSERT, so the result is still returned and checked even when TMPDIR
        // was altered.
        EXPECT_EQ(tree_snapshot(temporary_), before_) << "TMPDIR changed";
        return result;
    }

    // Checks the result line and, for a failure, the location and the exact message of each test.
    static void expect_endings(const ProgramRun& result, const std::map<std::string, Ending>& endings) {
        bool all_passed = true;
        for (const auto& [name, ending] : endings) {
            const bool ok = ending.location.empty();
            all_passed = all_passed && ok;
            // The per-test result line is searched in stdout alone, with its trailing newline, so
            // "ok" cannot match a longer word.
            EXPECT_NE(result.out.find("test " + name + " ... " + (ok ? "ok" : "FAILED") + "\n"), std::string::npos)
                << name << "\n" << result.out;
            if (!ok) {
                // Reports have the form " panicked at LOCATION:\nMESSAGE\n", and the message must
                // match in full up to that newline.
                const std::string report = " panicked at " + ending.location + ":\n" + ending.message + "\n";
                EXPECT_NE(result.combined().find(report), std::string::npos)
                    << name << " should report:\n" << report << "\ngot:\n" << result.combined();
            }
        }
        // Exit 0 when every listed test passed, 101 as soon as one failed; for example, two ok and
        // one FAILED gives 101.
        EXPECT_EQ(result.status, intake::ExitStatus::exited(all_passed ? 0 : 101)) << result.combined();
    }

    // Reads records_/KIND.record, for example FILE.record; the kinds used below are STDIN, FILE
    // and POSITIONAL.
    ToolRecord record(const std::string& kind) const { return parse_tool_record(file_bytes(records_ / (kind + ".record"))); }

    ScratchDirectory scratch_;
    fs::path temporary_;
    fs::path records_;
    // Snapshot text of temporary_ that every run() compares against.
    std::string before_;
    EnvironmentEntries environment_;
};

TEST_F(IntakeRun, AllThreePassAgainstTheRealTool) {
    // One thread reports in start order; several report in finishing order.
    intake::set_environment_entry(environment_, "PROCTOR_TEST_THREADS", "1");
    const ProgramRun result = run();
    expect_endings(result, {{intake_test_names[0], passed},
                            {intake_test_names[1], passed},
                            {intake_test_names[2], passed}});
    // Registry order, not source order.
    EXPECT_LT(result.out.find(intake_test_names[0]), result.out.find(intake_test_names[1]));
    EXPECT_LT(result.out.find(intake_test_names[1]), result.out.find(intake_test_names[2]));
}

struct FakeToolCase {
    std::string name;
    EnvironmentEntries settings;
    Ending message_file;
    Ending positional;
    Ending stdin_body;
    std::string windows_skip = {};  // why the case cannot hold on Windows; empty when it can
};

class FakeToolRun : public IntakeRun, public ::testing::WithParamInterface<FakeToolCase> {};

const std::string replacement = "\xef\xbf\xbd";  // U+FFFD

// Settings hold escapes as literal backslash text such as "\\n" or "\\xff", while expected
// messages hold the bytes those escapes stand for: "first line\\nsecond line\\n" is expected back
// as two real lines.
const FakeToolCase fake_tool_cases[] = {
    {"exits_with_1",
     {{"FAKE_TOOL_EXIT", "1"}, {"FAKE_TOOL_STDOUT", "first line\\nsecond line\\n"}, {"FAKE_TOOL_STDERR", "tool failed\\n"}},
     {"tests\\reminder_ingest:84:5", "expected success; status=ExitStatus(ExitStatus(1)) stderr=tool failed\n"},
     {"tests\\reminder_ingest:117:5", "expected rejection diagnostic; stderr=tool failed\n"},
     {"tests\\reminder_ingest:52:5",
      "expected success; status=ExitStatus(ExitStatus(1)) stdout=first line\nsecond line\n stderr=tool failed\n"}},
    {"marker_only_on_stdout",
     {{"FAKE_TOOL_STDOUT", "NEW-ALARM-SCHEDULED\\n"}, {"FAKE_TOOL_STDERR", "working"}},
     {"tests\\reminder_ingest:90:5", "expected scheduled status; stderr=working"},
     {"tests\\reminder_ingest:112:5", "expected non-zero exit; stderr=working"},
     {"tests\\reminder_ingest:59:5", "expected scheduled status; stderr=working"}},
    {"exit_0_fails_the_rejection_before_its_markers",
     {{"FAKE_TOOL_STDERR", "NEW-ALARM-SCHEDULED"}, {"FAKE_TOOL_POSITIONAL_STDERR", "MSYS-mangled NEW-ALARM-INVALID"}},
     passed,
     {"tests\\reminder_ingest:112:5", "expected non-zero exit; stderr=MSYS-mangled NEW-ALARM-INVALID"},
     passed},
    {"invalid_utf8_beside_the_markers",
     {{"FAKE_TOOL_STDERR", "\\xff\\xfeNEW-ALARM-SCHEDULED\\xc3"},
      {"FAKE_TOOL_POSITIONAL_EXIT", "2"},
      {"FAKE_TOOL_POSITIONAL_STDERR", "\\xe2\\x82MSYS-mangled\\xff"}},
     passed,
     passed,
     passed},
    {"invalid_utf8_is_shown_replaced",
     {{"FAKE_TOOL_EXIT", "3"}, {"FAKE_TOOL_STDOUT", "\\xffout"}, {"FAKE_TOOL_STDERR", "err\\xc3"}},
     {"tests\\reminder_ingest:84:5", "expected success; status=ExitStatus(ExitStatus(3)) stderr=err" + replacement},
     {"tests\\reminder_ingest:117:5", "expected rejection diagnostic; stderr=err" + replacement},
     {"tests\\reminder_ingest:52:5",
      "expected success; status=ExitStatus(ExitStatus(3)) stdout=" + replacement + "out stderr=err" + replacement}},
    {"either_rejection_marker_or_both",
     {{"FAKE_TOOL_STDERR", "NEW-ALARM-SCHEDULED"},
      {"FAKE_TOOL_POSITIONAL_EXIT", "1"},
      {"FAKE_TOOL_POSITIONAL_STDERR", "NEW-ALARM-INVALID: empty body\\nMSYS-mangled"}},
     passed,
     passed,
     passed},
    {"markers_are_case_sensitive",
     {{"FAKE_TOOL_STDERR", "new-alarm-scheduled"},
      {"FAKE_TOOL_POSITIONAL_EXIT", "1"},
      {"FAKE_TOOL_POSITIONAL_STDERR", "msys-mangled new-alarm-invalid"}},
     {"tests\\reminder_ingest:90:5", "expected scheduled status; stderr=new-alarm-scheduled"},
     {"tests\\reminder_ingest:117:5", "expected rejection diagnostic; stderr=msys-mangled new-alarm-invalid"},
     {"tests\\reminder_ingest:59:5", "expected scheduled status; stderr=new-alarm-scheduled"}},
    {"killed_by_a_signal_is_never_success",
     {{"FAKE_TOOL_SIGNAL", std::to_string(SIGTERM)}, {"FAKE_TOOL_STDERR", "NEW-ALARM-SCHEDULED"}},
     {"tests\\reminder_ingest:84:5",
      "expected success; status=ExitStatus(ExitStatus(signal " + std::to_string(SIGTERM) + ")) stderr=NEW-ALARM-SCHEDULED"},
     {"tests\\reminder_ingest:117:5", "expected rejection diagnostic; stderr=NEW-ALARM-SCHEDULED"},
     {"tests\\reminder_ingest:52:5", "expected success; status=ExitStatus(ExitStatus(signal " + std::to_string(SIGTERM) +
                                         ")) stdout= stderr=NEW-ALARM-SCHEDULED"},
     "Windows has no signals: a raised SIGTERM ends the tool with exit code 3, "
     "a plain failure that exits_with_1 covers"},
};

// Each case runs the program once against the fake tool and checks all three endings together.
TEST_P(FakeToolRun, JudgesTheToolsAnswers) {
    // not_on_windows is consulted only when the case gives a reason, and the test is skipped only
    // when it returns one.
    if (!GetParam().windows_skip.empty()) {
        if (auto reason = not_on_windows(GetParam().windows_skip)) GTEST_SKIP() << *reason;
    }
    use_fake_tool(GetParam().settings);
    expect_endings(run(), {{intake_test_names[0], GetParam().message_file},
                           {intake_test_names[1], GetParam().positional},
                           {intake_test_names[2], GetParam().stdin_body}});
}

// The case name becomes the test name suffix, so names must be unique and made of letters, digits
// and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Cases, FakeToolRun, ::testing::ValuesIn(fake_tool_cases),
                         [](const auto& info) { return info.param.name; });

// Returns every value stored under key, in record order, and an empty vector when the key is
// absent; keys like "arg" repeat once per argument.
std::vector<std::string> values_of(const ToolRecord& record, const std::string& key) {
    std::vector<std::string> values;
    for (const auto& [field, value] : record) {
        if (field == key) values.push_back(value);
    }
    return values;
}

TEST_F(IntakeRun, ToolReceivesArgumentsInputEnvironmentAndSettings) {
    // These settings make every intake test pass: the plain invocation reports the scheduled
    // marker, and the positional invocation exits 1 with the MSYS-mangled marker.
    use_fake_tool({{"FAKE_TOOL_STDERR", "NEW-ALARM-SCHEDULED"},
                   {"FAKE_TOOL_POSITIONAL_EXIT", "1"},
                   {"FAKE_TOOL_POSITIONAL_STDERR", "MSYS-mangled"}});
    expect_endings(run(), {{intake_test_names[0], passed},
                           {intake_test_names[1], passed},
                           {intake_test_names[2], passed}});

    std::string tool_path = TOCK_BUILD_PATH;
    // The expected settings.json uses forward slashes, so backslashes in the build path are
    // replaced before comparing.
    std::replace(tool_path.begin(), tool_path.end(), '\\', '/');  // forward slashes only, even on Windows
    // settings.json must match this text byte for byte, with LIVE set to the tool path followed by
    // " live".
    const std::string settings = std::string(R"({"env":{"TOCK":")") + tool_path + R"(","LIVE":")" + tool_path +
                                 R"( live"},"hooks":{}})";
    std::set<std::string> homes;
    for (const std::string kind : {"STDIN", "FILE", "POSITIONAL"}) {
        SCOPED_TRACE(kind);
        const ToolRecord received = record(kind);
        // Exactly one HOME entry; a missing or repeated one stops this kind.
        const std::vector<std::string> home = values_of(received, "env HOME");
        ASSERT_EQ(home.size(), 1u);
        // The sandbox HOME sits directly in TMPDIR and is named like the seeded .tmpAAAAAA; since
        // run() already checked the snapshot, the sandbox was gone again when the program ended.
        EXPECT_EQ(fs::path(home[0]).parent_path(), temporary_);
        EXPECT_TRUE(std::regex_match(fs::path(home[0]).filename().string(), std::regex(R"(\.tmp[A-Za-z0-9]{6})"))) << home[0];
        homes.insert(home[0]);
        EXPECT_EQ(values_of(received, "env USERPROFILE"), home);
        // DAX_HOME must be the dax directory inside the sandbox, and the record shows it existed
        // as a directory.
        EXPECT_EQ(values_of(received, "env DAX_HOME"), std::vector<std::string>{(fs::path(home[0]) / "dax").string()});
        EXPECT_EQ(values_of(received, "dax"), std::vector<std::string>{"directory"});
        EXPECT_EQ(values_of(received, "settings.json"), std::vector<std::string>{settings});
        EXPECT_EQ(values_of(received, "LIVE_AGENT_IDS.json"), std::vector<std::string>{R"({"ids":[],"last_used":""})"});

        const std::vector<std::string> arguments = values_of(received, "arg");
        const std::vector<std::string> input = values_of(received, "stdin");
        if (kind == "STDIN") {
            EXPECT_EQ(arguments, (std::vector<std::string>{"new-alarm", "test-id", "+1h"}));
            EXPECT_EQ(input, std::vector<std::string>{"stdin reminder body"});
        } else if (kind == "FILE") {
            // The FILE test passes its body through a msg.txt in the sandbox and gives the tool an
            // empty stdin.
            EXPECT_EQ(arguments, (std::vector<std::string>{"new-alarm", "test-id", "+1h", "--message-file", (fs::path(home[0]) / "msg.txt").string()}));
            EXPECT_EQ(values_of(received, "message file"), std::vector<std::string>{"reminder from file\n"});
            EXPECT_EQ(input, std::vector<std::string>{""});
        } else {
            // The POSITIONAL test passes its body after "--" as one argument that keeps its space
            // and its drive-style path.
            EXPECT_EQ(arguments,
                      (std::vector<std::string>{"new-alarm", "test-id", "+1h", "--", "C:/Program Files/Git/wfx-plan-phase 19"}));
            EXPECT_EQ(input, std::vector<std::string>{""});
        }
    }
    // Three distinct HOME values show that no two intake tests shared a sandbox.
    EXPECT_EQ(homes.size(), 3u) << "each test has a sandbox of its own";
}

TEST_F(IntakeRun, ToolPathThatIsNoRegularFileStopsTheSetup) {
    // A directory exists at the path but is not a regular file.
    const fs::path directory = scratch_.directory("not-a-tool");
    intake::set_environment_entry(environment_, "PROCTOR_BIN_tock", directory.string());
    // The same lookup failure at the same location is expected from all three tests, with the path
    // given in quoted UTF-8 form.
    const Ending lookup{"tests\\reminder_ingest:34:45",
                        "called `Result::unwrap()` on an `Err` value: ToolLookupError { path: " +
                            intake::debug_quoted(proctor::path_to_utf8(directory)) + " }"};
    expect_endings(run(), {{intake_test_names[0], lookup},
                           {intake_test_names[1], lookup},
                           {intake_test_names[2], lookup}});
}

TEST_F(IntakeRun, ToolThatCannotBeStartedStopsWithSpawn) {
    if (auto reason = not_on_windows("Windows has no execute permission to take away; a file that is no program "
                                     "fails with a text that Wine words its own way")) {
        GTEST_SKIP() << *reason;
    }
    // A plain text file named tock with no execute permission.
    const fs::path not_executable = scratch_.path() / "tock";
    std::ofstream(not_executable) << "not a program";
    // Only owner read and write remain, so starting it fails with PermissionDenied.
    fs::permissions(not_executable, fs::perms::owner_read | fs::perms::owner_write);
    intake::set_environment_entry(environment_, "PROCTOR_BIN_tock", not_executable.string());
    // Here the path appears unescaped inside quotes, unlike the debug_quoted path of the lookup
    // error.
    const std::string error = "spawn tock: SystemError { kind: PermissionDenied, code: 13, message: \"Permission denied\", path: \"" +
                              not_executable.string() + "\" }";
    // Lookup succeeds, so each test stops at its own spawn location instead of the shared lookup
    // location.
    expect_endings(run(), {{intake_test_names[0], {"tests\\reminder_ingest:81:10", error}},
                           {intake_test_names[1], {"tests\\reminder_ingest:109:10", error}},
                           {intake_test_names[2], {"tests\\reminder_ingest:48:10", error}}});
}

TEST_F(IntakeRun, MissingTemporaryDirectoryStopsTheSandbox) {
    const fs::path missing = temporary_ / "missing";
    // TMPDIR points to a directory that does not exist, so creating the sandbox fails.
    intake::set_environment_entry(environment_, intake::temporary_directory_variable, missing.string());
    const ProgramRun result = run();
#ifdef _WIN32
    const std::string code_and_message = "code: 3, message: \"Path not found.\"";  // in Wine's words
#else
    const std::string code_and_message = "code: 2, message: \"No such file or directory\"";
#endif
    std::string sandbox_path = intake::debug_quoted(proctor::path_to_utf8(missing / ".tmp"));
    // Dropping the closing quote leaves a prefix such as "…/missing/.tmp, which still matches
    // whatever random characters the program appends.
    sandbox_path.pop_back();  // the random rest of the name follows
    const std::string error = "called `Result::unwrap()` on an `Err` value: SystemError { kind: NotFound, " +
                              code_and_message + ", path: " + sandbox_path;
    // One sandbox failure is expected per intake test, each at its own location.
    for (const std::string location : {"43:35", "68:35", "99:35"}) {
        EXPECT_NE(result.combined().find("panicked at tests\\reminder_ingest:" + location + ":\n" + error), std::string::npos)
            << location << "\n" << result.combined();
    }
    // No result lines are checked here, only the panic reports above and exit status 101.
    EXPECT_EQ(result.status, intake::ExitStatus::exited(101));
}

// A copy of the program in a directory of its own, with no tool beside it.
class LoneProgram : public IntakeRun {
protected:
    static std::string executable_suffix() { return std::string(intake::executable_suffix); }

    // fs::copy_file throws if the destination exists, so each relative_directory can be used only
    // once per test.
    fs::path copy_program(const fs::path& relative_directory) {
        const fs::path program = scratch_.directory(relative_directory) / ("reminder_ingest" + executable_suffix());
        fs::copy_file(REMINDER_INGEST_PATH, program);
        return program;
    }
};

// The environment never sets PROCTOR_BIN_tock and no tock lies beside the copy, so all three tests
// must stop with the same explanation.
TEST_F(LoneProgram, UnsetToolVariableExplainsItself) {
    const fs::path program = copy_program("alone");
    const std::string stop = "`PROCTOR_BIN_tock` is unset\nhelp: if this is running within a unit test, move it to an "
                             "integration test to gain access to `PROCTOR_BIN_tock`\n";
    const ProgramRun result = run(program);
    EXPECT_EQ(result.status, intake::ExitStatus::exited(101));
    const std::string combined = result.combined();
    std::size_t reports = 0;
    // Counts every report from tool_command.cpp; ++at moves past the match just found so the next
    // search cannot find it again.
    for (std::size_t at = 0; (at = combined.find(" panicked at tests/intake/tool_command.cpp:", at)) != std::string::npos; ++at) {
        ++reports;
        // The text right after the report's ":\n" must begin with the full unset message and help
        // line.
        EXPECT_EQ(combined.compare(combined.find(":\n", at) + 2, stop.size(), stop), 0) << combined;
    }
    EXPECT_EQ(reports, 3u) << combined;

    // Once other PROCTOR_BIN_ variables exist, the help lists their names instead of the
    // integration test hint; the values are never used as paths here.
    intake::set_environment_entry(environment_, "PROCTOR_BIN_alarm", "/x");
    intake::set_environment_entry(environment_, "PROCTOR_BIN_calendar", "/y");
    EXPECT_NE(run(program).combined().find("`PROCTOR_BIN_tock` is unset\nhelp: available binary names are \"alarm\", \"calendar\"\n"),
              std::string::npos);
}

// The program sits in layout/deps and the tool in layout, one directory up; PROCTOR_BIN_tock stays
// unset, yet all three tests must pass.
TEST_F(LoneProgram, ProgramInDepsFindsTheToolOneLevelUp) {
    const fs::path program = copy_program("layout/deps");
    fs::copy_file(TOCK_PATH, scratch_.path() / "layout" / ("tock" + executable_suffix()));
    expect_endings(run(program), {{intake_test_names[0], passed},
                                  {intake_test_names[1], passed},
                                  {intake_test_names[2], passed}});
}

}  // namespace
}  // namespace e2e
