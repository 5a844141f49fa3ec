#pragma once

// Running the built programs as a user would, for the end-to-end tests: an
// explicit environment, exact bytes back, and scratch directories that leave
// nothing behind.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "intake/child_run.hpp"
#include "intake/intake_os.hpp"
#include "intake/sandbox_home.hpp"

namespace e2e {

using intake::EnvironmentEntries;

// Lets -Z unstable-options through, for --format json|junit and --report-time.
inline const EnvironmentEntries unstable = {{"PROCTOR_UNSTABLE", "1"}};

// `variables` with `more` set on top.
inline EnvironmentEntries with(EnvironmentEntries variables, const EnvironmentEntries& more) {
    for (const auto& [name, value] : more) intake::set_environment_entry(variables, name, value);
    return variables;
}

// The lines of a text, without their line feeds.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

struct ProgramRun {
    intake::ExitStatus status = intake::ExitStatus::exited(0);
    std::string out;
    std::string err;

    // Standard output followed by standard error, for texts that may be on either.
    std::string combined() const { return out + err; }
};

// Runs `program` with exactly `environment` (nothing inherited) and waits for
// it. Fails the calling test when the program cannot be started.
ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const EnvironmentEntries& environment,
                       const std::optional<std::string>& stdin_bytes = std::nullopt);

// The least a program needs: PATH (and sanitizer settings) from this process, and the
// temporary directory (TMPDIR; TMP on Windows).
EnvironmentEntries minimal_environment(const std::filesystem::path& temporary_directory);

// run_program in the least environment under the system temporary directory,
// with `variables` set on top: the harness sees its defaults otherwise.
ProgramRun run_with_variables(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              const EnvironmentEntries& variables = {});

// The text with what varies from run to run replaced: thread ids, the lines
// and columns of fail() calls (compilers place the column differently) and
// the run's duration.
std::string without_run_details(std::string text);

// The text with thread ids, the columns of failure places (their lines stay),
// the run's duration and JSON execution times replaced.
std::string without_columns_and_times(std::string text);

// How many entries (tests and benchmarks) a program's `--list` output counts;
// a listing without its counts fails the calling test and answers 0.
std::size_t listed_entry_count(const std::string& listing);

// The note after the first failure report of a process run without PROCTOR_BACKTRACE.
inline const std::string backtrace_note =
    "note: run with `PROCTOR_BACKTRACE=1` environment variable to display a backtrace\n";

// The tests of reminder_ingest, in registry order.
inline const std::vector<std::string> intake_test_names = {"message_file_body_accepted",
                                                           "positional_mangled_body_rejected", "stdin_body_accepted"};

// A private directory for one test, removed with everything in it at the end.
class ScratchDirectory {
public:
    ScratchDirectory();
    const std::filesystem::path& path() const { return home_.path(); }
    // Creates (with its parents) and returns path() / relative.
    std::filesystem::path directory(const std::filesystem::path& relative) const;

private:
    intake::SandboxHome home_;
};

// Every entry below `root` with its kind and, for files, its bytes; sorted, so
// that two snapshots compare equal exactly when the tree is unchanged.
std::string tree_snapshot(const std::filesystem::path& root);

std::string file_bytes(const std::filesystem::path& path);

// Why a case cannot hold in the Windows build (run under Wine), and nothing on
// other platforms: if (auto reason = not_on_windows("...")) GTEST_SKIP() << *reason;
std::optional<std::string> not_on_windows(const std::string& reason);

}  // namespace e2e
