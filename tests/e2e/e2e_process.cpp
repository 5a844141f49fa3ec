/*
 * Starts the built programs as child processes with an environment built here, collects their exit
 * status and output bytes, and rewrites captured text so that details that vary between runs
 * compare equal. run_with_variables builds the minimal environment, lays the caller's variables
 * over it and passes the result to run_program, which marks the test failed instead of throwing
 * when the launch fails. ScratchDirectory holds a sandbox home made in its constructor;
 * directory() and tree_snapshot create and compare trees inside it.
 */
#include "e2e_process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

#include <proctor_shared/path_text.hpp>

namespace e2e {
namespace {

// Throwing is how a failed creation leaves ScratchDirectory's constructor, because home_ is set in
// the member initializer list.
intake::SandboxHome new_scratch_home() {
    auto home = intake::SandboxHome::create();
    if (!home) throw std::runtime_error("cannot create a scratch directory: " + home.error().debug_rendering());
    return std::move(home.value());
}

}  // namespace

ProgramRun run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const EnvironmentEntries& environment, const std::optional<std::string>& stdin_bytes) {
    auto result = intake::run_to_completion(intake::ChildLaunch{proctor::path_to_utf8(program), arguments, environment}, stdin_bytes);
    if (!result) {
        ADD_FAILURE() << "cannot run " << program << ": " << result.error().debug_rendering();
        // The test is marked failed but goes on: exited(255) with empty output makes the caller's
        // own status and output checks fail as well.
        return ProgramRun{intake::ExitStatus::exited(255), {}, {}};
    }
    return ProgramRun{result.value().status, std::move(result.value().stdout_bytes), std::move(result.value().stderr_bytes)};
}

EnvironmentEntries minimal_environment(const std::filesystem::path& temporary_directory) {
    EnvironmentEntries environment;
    // Sanitizer settings pass through, so that a sanitized child stops at its first report.
    for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) environment.emplace_back(name, value);
    }
    // The temporary directory entry is always added, even when none of the variables above are set
    // in this process.
    environment.emplace_back(intake::temporary_directory_variable, proctor::path_to_utf8(temporary_directory));
    return environment;
}

ProgramRun run_with_variables(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              const EnvironmentEntries& variables) {
    EnvironmentEntries environment = minimal_environment(intake::system_temporary_directory());
    // Entries are set over the minimal ones, as with() does, so a caller's variable takes the
    // place of a default that has the same name.
    for (const auto& [name, value] : variables) intake::set_environment_entry(environment, name, value);
    return run_program(program, arguments, environment);
}

std::string without_run_details(std::string text) {
    // Rules run in order; "thread 'main' (4711) panicked at t.cpp:40:7:" becomes "thread 'main'
    // (ID) panicked at t.cpp:L:C:".
    static const std::vector<std::pair<std::regex, std::string>> rules = {
        {std::regex(R"(finished in \d+\.\d\ds)"), "finished in X.XXs"},
        {std::regex(R"(' \(\d+\) panicked at )"), "' (ID) panicked at "},
        {std::regex(R"(\.cpp:\d+:\d+:)"), ".cpp:L:C:"},
    };
    for (const auto& [pattern, replacement] : rules) text = std::regex_replace(text, pattern, replacement);
    return text;
}

std::string without_columns_and_times(std::string text) {
    static const std::vector<std::pair<std::regex, std::string>> rules = {
        {std::regex(R"((\.cpp:\d+):\d+:)"), "$1:C:"},
        {std::regex(R"(' \(\d+\) panicked at )"), "' (ID) panicked at "},
        {std::regex(R"(finished in \d+\.\d\ds)"), "finished in X.XXs"},
        {std::regex(R"("exec_time": [0-9.e-]+)"), "\"exec_time\": T"},
    };
    for (const auto& [pattern, replacement] : rules) text = std::regex_replace(text, pattern, replacement);
    return text;
}

std::size_t listed_entry_count(const std::string& listing) {
    // Anchored at the text's final line feed, and accepts singular or plural words; "...\n\n5
    // tests, 1 benchmark\n" answers 6.
    static const std::regex counts(R"((\d+) tests?, (\d+) benchmarks?\n$)");
    std::smatch found;
    if (!std::regex_search(listing, found, counts)) {
        ADD_FAILURE() << "the listing ends without its counts:\n" << listing;
        return 0;
    }
    return std::stoul(found[1].str()) + std::stoul(found[2].str());
}

ScratchDirectory::ScratchDirectory() : home_(new_scratch_home()) {}

std::filesystem::path ScratchDirectory::directory(const std::filesystem::path& relative) const {
    const std::filesystem::path made = path() / relative;
    // Creating a directory that already exists is not an error, so calling this twice with one
    // path is allowed.
    std::filesystem::create_directories(made);
    return made;
}

std::string tree_snapshot(const std::filesystem::path& root) {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = std::filesystem::relative(entry.path(), root).string();
        if (entry.is_directory()) {
            entries.push_back("dir  " + relative);
        } else {
            entries.push_back("file " + relative + " = " + file_bytes(entry.path()));
        }
    }
    // The iterator's order is unspecified, so sorting makes equal trees give equal text.
    std::sort(entries.begin(), entries.end());
    std::string snapshot;
    for (const std::string& entry : entries) snapshot += entry + "\n";
    return snapshot;
}

std::optional<std::string> not_on_windows(const std::string& reason) {
#ifdef _WIN32
    return reason;
#else
    (void)reason;
    return std::nullopt;
#endif
}

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads in binary mode so that line endings come back unchanged; a file that cannot be opened
    // reads as empty.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace e2e
