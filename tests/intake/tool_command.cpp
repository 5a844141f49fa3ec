/*
 * Builds and runs the command that starts a tool under test. A lookup takes the tool path from a
 * PROCTOR_BIN_<name> variable, else from a file beside the running program, and stops the test
 * with a help message when neither gives one. tool_command_for then makes the path absolute,
 * requires a regular file and, when the runner variable holds valid UTF-8, wraps the tool in that
 * runner. ToolCommand collects arguments, environment overrides and stdin, and run_to_completion
 * merges the overrides into this process's environment before handing everything to the child
 * launcher.
 */
#include "intake/tool_command.hpp"

#include <algorithm>

#include <proctor/fail.hpp>
#include <proctor_shared/path_text.hpp>
#include <proctor_shared/utf8.hpp>

namespace intake {
namespace {

// Returns a pointer into environment for the first entry whose name matches under
// same_environment_name, or null; it stays valid only while environment is unchanged.
const std::string* find_variable(const EnvironmentEntries& environment, std::string_view name) {
    for (const auto& [entry_name, value] : environment) {
        if (same_environment_name(entry_name, name)) return &value;
    }
    return nullptr;
}

// Lists, in environment order, the names after the prefix of every tool-path variable, so the
// reader sees which tools were provided. For example, PROCTOR_BIN_zeta then PROCTOR_BIN_alpha give
// "zeta", "alpha". With none, it suggests an integration test instead.
std::string missing_tool_message(const std::string& variable, const EnvironmentEntries& environment) {
    std::string message = "`" + variable + "` is unset\n";
    std::string names;
    for (const auto& [name, value] : environment) {
        // Entries whose names are not valid UTF-8 are skipped, so the message stays text.
        if (!name.starts_with(tool_path_variable_prefix) || !proctor::is_valid_utf8(name)) continue;
        if (!names.empty()) names += ", ";
        names += "\"" + name.substr(tool_path_variable_prefix.size()) + "\"";
    }
    if (names.empty()) {
        return message +
               "help: if this is running within a unit test, move it to an integration test to gain access to `" +
               variable + "`";
    }
    return message + "help: available binary names are " + names;
}

// Splits at every single space and keeps empty pieces. "a  b" gives a, empty, b; "a " gives a and
// empty; empty text gives one empty piece. So the result never is empty.
std::vector<std::string> split_at_single_spaces(std::string_view text) {
    std::vector<std::string> pieces;
    while (true) {
        const std::size_t space = text.find(' ');
        pieces.emplace_back(text.substr(0, space));
        // npos means substr just took the whole rest, so that was the last piece.
        if (space == std::string_view::npos) return pieces;
        text.remove_prefix(space + 1);
    }
}

}  // namespace

// The runner variable's name is fixed at build time by the PROCTOR_RUNNER_VARIABLE macro.
const std::string_view runner_variable = PROCTOR_RUNNER_VARIABLE;

ToolCommand& ToolCommand::add_args(std::initializer_list<std::string_view> values) {
    for (std::string_view value : values) add_arg(value);
    return *this;
}

ToolCommand& ToolCommand::add_arg(std::string_view value) {
    arguments_.emplace_back(value);
    return *this;
}

ToolCommand& ToolCommand::set_env(std::string_view name, std::string_view value) {
    set_environment_entry(overlay_, name, value);
    return *this;
}

ToolCommand& ToolCommand::set_stdin(std::string bytes) {
    stdin_bytes_ = std::move(bytes);
    return *this;
}

SystemResult<ToolOutput> ToolCommand::run_to_completion() const {
    EnvironmentEntries environment = process_environment();
    // Inherited entries that an overlay entry names, under the platform's name comparison, are
    // dropped first, so each variable appears once and the overlay's value wins.
    std::erase_if(environment, [this](const auto& inherited) {
        return std::any_of(overlay_.begin(), overlay_.end(),
                           [&](const auto& entry) { return same_environment_name(entry.first, inherited.first); });
    });
    // Overlay entries go last, in the order set_env recorded them.
    environment.insert(environment.end(), overlay_.begin(), overlay_.end());
    return intake::run_to_completion(ChildLaunch{program_, arguments_, std::move(environment), executable_},
                                     stdin_bytes_);
}

std::string ToolLookupError::debug_rendering() const {
    return "ToolLookupError { path: " + debug_quoted(proctor::path_to_utf8(path)) + " }";
}

ToolLookupContext ToolLookupContext::of_this_process() {
    auto program = running_program_path();
    // An unknown program path becomes an empty path, which makes the lookup skip the search beside
    // the program.
    return ToolLookupContext{process_environment(), program ? program.value() : std::filesystem::path()};
}

std::filesystem::path locate_tool_executable(std::string_view name, const ToolLookupContext& context) {
    // For example, name tock gives the variable PROCTOR_BIN_tock.
    const std::string variable = std::string(tool_path_variable_prefix) + std::string(name);
    // A set variable wins without any check of what it names, even when its value is empty.
    if (const std::string* value = find_variable(context.environment, variable)) return proctor::path_from_utf8(*value);

    if (!context.program_path.empty()) {
        std::filesystem::path directory = context.program_path.parent_path();
        // A program inside a deps directory looks for the tool one level up, never in deps itself.
        if (directory.filename() == "deps") directory = directory.parent_path();
        std::filesystem::path candidate = directory / (std::string(name) + std::string(executable_suffix));
        std::error_code error;
        // An error from exists counts as not found. A directory of that name counts as found.
        if (std::filesystem::exists(candidate, error)) return candidate;
    }
    // fail stops the calling test, so control does not return from here.
    proctor::fail(missing_tool_message(variable, context.environment));
}

proctor::Result<ToolCommand, ToolLookupError> tool_command_for(std::string_view name) {
    return tool_command_for(name, ToolLookupContext::of_this_process());
}

proctor::Result<ToolCommand, ToolLookupError> tool_command_for(std::string_view name, const ToolLookupContext& context) {
    std::filesystem::path tool = locate_tool_executable(name, context);
    // Fixed against the current directory once, so that the file checked here is
    // the file started, whatever PATH holds or the current directory becomes; a
    // runner is given this absolute path too, as it may look a bare name up on PATH.
    std::error_code error;
    std::filesystem::path file = std::filesystem::absolute(tool, error);
    // A failure of absolute, an error from is_regular_file or a non-file all give ToolLookupError
    // carrying the path as located, not its absolute form.
    if (error || !std::filesystem::is_regular_file(file, error)) return ToolLookupError{std::move(tool)};

    const std::string* runner = find_variable(context.environment, runner_variable);
    // A runner value that is not valid UTF-8 is ignored, and the tool is started directly.
    if (runner == nullptr || !proctor::is_valid_utf8(*runner)) {
        // program keeps the located text for display, while executable pins the absolute file that
        // is actually started.
        return ToolCommand(proctor::path_to_utf8(tool), {}, std::move(file));
    }
    std::vector<std::string> pieces = split_at_single_spaces(*runner);
    // The split never yields zero pieces, so front exists. The first piece is the runner program;
    // the rest become its leading arguments, followed by the tool's absolute path.
    std::string program = std::move(pieces.front());
    pieces.erase(pieces.begin());
    pieces.push_back(proctor::path_to_utf8(file));
    // No executable is given, so the runner itself is started by its program text and may be
    // searched on PATH.
    return ToolCommand(std::move(program), std::move(pieces));
}

}  // namespace intake
