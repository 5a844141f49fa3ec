// Colours as a user sees them: through the machine's own xterm-256color
// description (its sequences compared with what tput prints), through the
// built-in description for mintty, and on a real terminal inside tmux. A
// whole coloured run is kept in a golden file (golden/, see golden_file.hpp)
// with each sequence named: run with PROCTOR_UPDATE_GOLDEN=1 to rewrite it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <proctor/testing/external_validator.hpp>
#include <proctor/testing/terminal_tools.hpp>

#include "golden_file.hpp"
#include "report_runs.hpp"

namespace reports {
namespace {

using proctor::testing::tool_installed;
using proctor::testing::command_output;

const std::string terminfo_dirs = "/lib/terminfo:/usr/share/terminfo";
const e2e::EnvironmentEntries xterm = {{"TERM", "xterm-256color"}, {"TERMINFO_DIRS", terminfo_dirs}};

const std::string escape = "\x1b";

const e2e::GoldenFiles golden(GOLDEN_DIRECTORY, "reports_");

// How many entries the fixture registers, as its listing counts them.
std::size_t fixture_entry_count() {
    static const std::size_t count = e2e::listed_entry_count(e2e::run_with_variables(REPORT_FIXTURE_PATH, {"--list"}).out);
    return count;
}

// "N filtered out" of a run of `run_count` of the fixture's entries.
std::string filtered_out(std::size_t run_count) {
    return std::to_string(fixture_entry_count() - run_count) + " filtered out";
}

// `text` with every `words` replaced by `marker`.
std::string marked(std::string text, const std::string& words, const std::string& marker) {
    for (std::size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + marker.size())) {
        text.replace(at, words.size(), marker);
    }
    return text;
}

// The sequences of the machine's xterm-256color description, as tput prints them.
struct XtermSequences {
    std::string red, green, yellow, cyan, reset;
};

// Asked of tput once for all the tests.
const std::optional<XtermSequences>& xterm_sequences() {
    static const std::optional<XtermSequences> sequences = []() -> std::optional<XtermSequences> {
        const auto tput = [](const std::string& capability) {
            return command_output("TERMINFO_DIRS='" + terminfo_dirs + "' tput -T xterm-256color " + capability);
        };
        const auto red = tput("setaf 1"), green = tput("setaf 2"), yellow = tput("setaf 3"), cyan = tput("setaf 6");
        const auto reset = tput("sgr0");
        if (!red || !green || !yellow || !cyan || !reset || reset->empty()) return std::nullopt;
        return XtermSequences{*red, *green, *yellow, *cyan, *reset};
    }();
    return sequences;
}

std::string regex_quoted(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

class XtermColors : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& found = xterm_sequences();
        if (!found) GTEST_SKIP() << "tput or an xterm-256color description under " << terminfo_dirs << " is missing";
        sequences_ = *found;
    }

    std::string painted(const std::string& color, const std::string& text) const {
        return color + text + sequences_.reset;
    }

    // `text` with each of the description's sequences named, "{red}" to
    // "{reset}", and the count of filtered-out entries "{the rest}" when it is
    // what a run of `run_count` entries left of the fixture.
    std::string with_sequences_named(const std::string& text, std::size_t run_count) const {
        std::string result = marked(text, "; " + filtered_out(run_count) + ";", "; {the rest} filtered out;");
        for (const auto& [sequence, name] : {std::pair<std::string, std::string>{sequences_.red, "{red}"},
                                             {sequences_.green, "{green}"},
                                             {sequences_.yellow, "{yellow}"},
                                             {sequences_.cyan, "{cyan}"},
                                             {sequences_.reset, "{reset}"}}) {
            result = marked(result, sequence, name);
        }
        return result;
    }

    // Replaces every time suffix by " <T>" after checking that its colour is
    // the one its printed duration calls for, and notes that colour by test.
    std::string checked_time_suffixes(const std::string& text, std::map<std::string, std::string>& colors) const {
        const std::regex suffix("(" + regex_quoted(sequences_.red) + "|" + regex_quoted(sequences_.yellow) +
                                ")?( <(\\d+)\\.(\\d{3})s>)(" + regex_quoted(sequences_.reset) + ")?\n");
        std::string result;
        std::size_t copied = 0;
        for (auto match = std::sregex_iterator(text.begin(), text.end(), suffix); match != std::sregex_iterator();
             ++match) {
            const std::size_t line_start = text.rfind('\n', match->position()) + 1;
            const std::string line_head = text.substr(line_start, match->position() - line_start);
            const std::string name = line_head.substr(5, line_head.find(" ... ") - 5);
            const std::string color = (*match)[1].str();
            EXPECT_EQ(color.empty(), !(*match)[5].matched) << "a coloured suffix ends with the reset: " << line_head;
            colors[name] = color == sequences_.red ? "red" : color == sequences_.yellow ? "yellow" : "plain";
            // The benchmark is of kind unknown, whose limits are 60 and 120 seconds.
            const long warn = name == "adds_bytes" ? 60'000 : 500;
            const long critical = name == "adds_bytes" ? 120'000 : 1000;
            const long milliseconds = std::stol((*match)[3].str()) * 1000 + std::stol((*match)[4].str());
            // The text is rounded: on a limit itself either side is right.
            if (milliseconds != warn && milliseconds != critical) {
                const std::string expected = milliseconds > critical ? "red" : milliseconds > warn ? "yellow" : "plain";
                EXPECT_EQ(colors[name], expected) << name << " took " << (*match)[2].str();
            }
            result += text.substr(copied, match->position() - copied) + " <T>\n";
            copied = match->position() + match->length();
        }
        return result + text.substr(copied);
    }

    XtermSequences sequences_;
};

TEST_F(XtermColors, AlwaysColoursExactlyTheOutcomeWordsTheSummaryAndTheTimeSuffixes) {
    // The fixture's odd output carries an escape byte of its own; it is left out here.
    const e2e::ProgramRun run = e2e::run_with_variables(REPORT_FIXTURE_PATH,
                                                        {"-Z", "unstable-options", "--color", "always", "--report-time",
                                                         "--test-threads", "1", "--skip", "fails_with_odd_output"},
                                                        with(with(unstable, time_limits), xterm));
    EXPECT_EQ(run.status, intake::ExitStatus::exited(101));
    EXPECT_EQ(run.err, "");
    std::map<std::string, std::string> suffix_colors;
    const std::string out = e2e::without_run_details(checked_time_suffixes(run.out, suffix_colors));
    EXPECT_TRUE(golden.matches("xterm_colours", with_sequences_named(out, 8)));
    // The sleeps guarantee these two; the others follow their printed durations.
    EXPECT_EQ(suffix_colors["colours::past_critical"], "red");
    EXPECT_NE(suffix_colors["colours::past_warn"], "plain");
}

TEST_F(XtermColors, BenchmarkWordIsCyanAndTheSummaryGreen) {
    const e2e::ProgramRun run =
        e2e::run_with_variables(REPORT_FIXTURE_PATH, {"--color", "always", "--bench", "adds_bytes"}, xterm);
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    EXPECT_NE(run.out.find("test adds_bytes ... " + painted(sequences_.cyan, "bench") + ": "), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\ntest result: " + painted(sequences_.green, "ok") +
                           ". 0 passed; 0 failed; 0 ignored; 1 measured; " + filtered_out(1) + ";"),
              std::string::npos)
        << run.out;
}

// Reports meant for programs, and colour turned off or not asked for on a pipe.
struct PlainRun {
    std::string label;
    std::string program;
    std::vector<std::string> arguments;
};

const PlainRun plain_runs[] = {
    {"never", REMINDER_INGEST_PATH, {"--color", "never"}},
    {"never_with_time_suffixes", REPORT_FIXTURE_PATH,
     {"-Z", "unstable-options", "--color", "never", "--report-time", "--skip", "fails_with_odd_output"}},
    {"json", REPORT_FIXTURE_PATH, {"-Z", "unstable-options", "--color", "always", "--format", "json", "--report-time"}},
    {"junit", REPORT_FIXTURE_PATH, {"-Z", "unstable-options", "--color", "always", "--format", "junit", "--report-time"}},
    {"auto_on_a_pipe", REMINDER_INGEST_PATH, {"--color", "auto"}},
    {"default_on_a_pipe", REMINDER_INGEST_PATH, {}},
    {"listing", REPORT_FIXTURE_PATH, {"--color", "always", "--list"}},
};

class PlainOutput : public XtermColors, public ::testing::WithParamInterface<PlainRun> {};

TEST_P(PlainOutput, HasNoEscapeByte) {
    const e2e::ProgramRun run =
        e2e::run_with_variables(GetParam().program, GetParam().arguments, with(with(unstable, time_limits), xterm));
    EXPECT_NE(run.out, "");
    EXPECT_EQ(run.combined().find(escape), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Runs, PlainOutput, ::testing::ValuesIn(plain_runs),
                         [](const auto& info) { return info.param.label; });

TEST(MinttyColors, BuiltInDescriptionServesAnUnknownTerminalType) {
    e2e::ScratchDirectory home;
    const e2e::EnvironmentEntries unknown_terminal = {{"TERM", "no-such-terminal-type"},
                                                      {"HOME", home.path().string()}};
    const std::vector<std::string> arguments = {"--color", "always", "--test-threads", "1"};

    const e2e::ProgramRun run =
        e2e::run_with_variables(REMINDER_INGEST_PATH, arguments, with(unknown_terminal, {{"MSYSCON", "mintty.exe"}}));
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    const std::string green_ok = escape + "[32mok" + escape + "[0m";
    EXPECT_EQ(e2e::without_run_details(run.out),
              "\n"
              "running 3 tests\n"
              "test message_file_body_accepted ... " + green_ok + "\n"
              "test positional_mangled_body_rejected ... " + green_ok + "\n"
              "test stdin_body_accepted ... " + green_ok + "\n"
              "\n"
              "test result: " + green_ok + ". 3 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
              "finished in X.XXs\n"
              "\n");

    // Without it there is no description at all.
    const e2e::ProgramRun other =
        e2e::run_with_variables(REMINDER_INGEST_PATH, arguments, with(unknown_terminal, {{"MSYSCON", "other.exe"}}));
    EXPECT_EQ(other.status, intake::ExitStatus::exited(0)) << other.combined();
    EXPECT_EQ(other.out.find(escape), std::string::npos) << other.out;
}

std::string shell_quoted(const std::string& text) {
    return "'" + std::regex_replace(text, std::regex("'"), R"('\'')") + "'";
}

// reminder_ingest with --color auto on the terminal of a tmux server of its
// own; the pane is read back with its colours as escape sequences.
class RealTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!tool_installed("tmux")) GTEST_SKIP() << "tmux is not installed";
        if (!xterm_sequences()) GTEST_SKIP() << "tput or an xterm-256color description is missing";
    }

    void TearDown() override {
        if (started_) tmux({"kill-server"});
    }

    e2e::ProgramRun tmux(const std::vector<std::string>& arguments) {
        const std::string socket = (scratch_.path() / "socket").string();
        std::vector<std::string> shell_arguments = {"-c", R"(exec tmux -S "$0" "$@")", socket};
        shell_arguments.insert(shell_arguments.end(), arguments.begin(), arguments.end());
        return e2e::run_with_variables("/bin/sh", shell_arguments, {{"HOME", scratch_.path().string()}});
    }

    // The pane once the run has ended, with its colours; empty when it did not end in time.
    std::string pane_after_run(const e2e::EnvironmentEntries& variables) {
        const e2e::EnvironmentEntries environment =
            with(with(e2e::minimal_environment(intake::system_temporary_directory()), xterm), variables);
        std::string command = "env -i";
        for (const auto& [name, value] : environment) {
            command += " " + shell_quoted(name + "=" + value);
        }
        command += " " + shell_quoted(REMINDER_INGEST_PATH) + " --color auto --test-threads 1; echo " + end_marker +
                   "; sleep 600";
        const e2e::ProgramRun started = tmux({"new-session", "-d", "-x", "200", "-y", "50", command});
        if (started.status != intake::ExitStatus::exited(0)) {
            ADD_FAILURE() << "tmux cannot start a session: " << started.combined();
            return {};
        }
        started_ = true;
        // Generous: a loaded machine may take long to start the program.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            const e2e::ProgramRun pane = tmux({"capture-pane", "-e", "-p"});
            if (pane.out.find("\n" + end_marker) != std::string::npos) return pane.out;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "the run in tmux did not end in time";
        return {};
    }

    static inline const std::string end_marker = "run-ended";
    e2e::ScratchDirectory scratch_;
    bool started_ = false;
};

TEST_F(RealTerminal, AutoColoursTheReport) {
    const std::string pane = pane_after_run({});
    const std::string green = escape + "[32m";  // also xterm-256color's setaf 2
    for (const std::string& name : e2e::intake_test_names) {
        EXPECT_NE(pane.find("test " + name + " ... " + green + "ok"), std::string::npos) << pane;
    }
    EXPECT_NE(pane.find("test result: " + green + "ok"), std::string::npos) << pane;
}

TEST_F(RealTerminal, NoColorVariableKeepsItPlain) {
    const std::string pane = pane_after_run({{"NO_COLOR", "1"}});
    EXPECT_NE(pane.find("\ntest result: ok. 3 passed; "), std::string::npos) << pane;
    EXPECT_EQ(pane.find(escape), std::string::npos) << pane;
}

}  // namespace
}  // namespace reports
