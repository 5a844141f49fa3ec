#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <proctor_shared/path_text.hpp>
#include <proctor_shared/result.hpp>

#include "intake/child_run.hpp"
#include "intake/intake_os.hpp"
#include "intake/system_error.hpp"

namespace intake {

// A prepared, not yet started run of a tool. The child gets this process's
// environment with the overlay entries added (an entry replaces an inherited
// variable of the same name) and starts in this process's current directory.
// The program is started as ChildLaunch says: exactly `executable` when that is
// given, else `program` (searched on PATH when it names no directory).
class ToolCommand {
public:
    ToolCommand(std::string program, std::vector<std::string> arguments,
                std::optional<std::filesystem::path> executable = std::nullopt)
        : program_(std::move(program)), arguments_(std::move(arguments)), executable_(std::move(executable)) {}

    ToolCommand& add_args(std::initializer_list<std::string_view> values);
    ToolCommand& add_arg(std::string_view value);
    ToolCommand& add_arg(const char* value) { return add_arg(std::string_view(value)); }
    ToolCommand& add_arg(const std::filesystem::path& value) { return add_arg(std::string_view(proctor::path_to_utf8(value))); }
    ToolCommand& set_env(std::string_view name, std::string_view value);
    ToolCommand& set_stdin(std::string bytes);

    SystemResult<ToolOutput> run_to_completion() const;

    const std::string& program() const { return program_; }
    const std::optional<std::filesystem::path>& executable() const { return executable_; }
    const std::vector<std::string>& arguments() const { return arguments_; }
    const EnvironmentEntries& environment_overlay() const { return overlay_; }
    const std::optional<std::string>& stdin_bytes() const { return stdin_bytes_; }

private:
    std::string program_;
    std::vector<std::string> arguments_;
    std::optional<std::filesystem::path> executable_;
    EnvironmentEntries overlay_;
    std::optional<std::string> stdin_bytes_;
};

// The located tool path is not a regular file.
struct ToolLookupError {
    std::filesystem::path path;

    // ToolLookupError { path: "/build/bin/tock" }
    std::string debug_rendering() const;
};

// Names a tool's path explicitly: the prefix followed by the tool's name.
inline constexpr std::string_view tool_path_variable_prefix = "PROCTOR_BIN_";

// Runs the tool through another program (an emulator, a debugger): its value
// is split at single spaces into that program and its leading arguments. The
// name carries the build's target processor and system, e.g.
// PROCTOR_RUNNER_X86_64_LINUX.
extern const std::string_view runner_variable;

// What a lookup reads: the environment in its order and the running program's path.
struct ToolLookupContext {
    EnvironmentEntries environment;
    std::filesystem::path program_path;

    static ToolLookupContext of_this_process();
};

// The tool-path variable's value when it is set, else the tool file beside the
// running program (beside its parent when the program sits in "deps"). Stops
// the calling test with a two-line message when neither gives a path.
std::filesystem::path locate_tool_executable(std::string_view name, const ToolLookupContext& context);

// A command that starts the located tool, through the runner when one is set.
// Without a runner it starts the very file that was found to be a regular file,
// by its absolute path: a bare name is not looked up on PATH. Its program text
// stays the located path as given. A runner that names no directory is
// searched on PATH; it gets the tool as that absolute path, its last leading
// argument.
proctor::Result<ToolCommand, ToolLookupError> tool_command_for(std::string_view name);
proctor::Result<ToolCommand, ToolLookupError> tool_command_for(std::string_view name, const ToolLookupContext& context);

}  // namespace intake
