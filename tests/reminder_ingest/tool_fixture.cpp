/*
 * Prepares a sandboxed home so that a test can run the tock tool without touching the real one. It
 * creates the .cairn directory with settings.json and LIVE_AGENT_IDS.json, creates the companion
 * home "dax", looks up the tool's command and points its home variables into the sandbox. Each
 * step goes through unwrap with its own stop location, so a failure is reported at the step that
 * failed.
 */
#include "reminder_ingest/tool_fixture.hpp"

#include <proctor_shared/path_text.hpp>

#include "intake/intake_os.hpp"
#include "intake/settings_files.hpp"
#include "reminder_ingest/expect.hpp"
#include "reminder_ingest/stop_locations.hpp"

namespace reminder_ingest {
namespace {

// Where the build placed the tool.
const std::string_view tool_build_path = TOCK_BUILD_PATH;

// An existing directory is not an error, because create_directories then succeeds without creating
// anything; a real failure becomes a SystemError that names the path.
intake::SystemStatus create_directory_tree(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) return intake::SystemError::from_error_code(error, path);
    return {};
}

}  // namespace

intake::ToolCommand sandboxed_tool_command(const std::filesystem::path& home) {
    const std::filesystem::path settings_directory = home / ".cairn";
    unwrap(create_directory_tree(settings_directory), stops::cairn_directory);
    unwrap(intake::write_file(settings_directory / "settings.json", intake::settings_document(tool_build_path)),
           stops::settings_file);
    unwrap(intake::write_file(settings_directory / "LIVE_AGENT_IDS.json", intake::live_agent_list),
           stops::live_agent_file);
    const std::filesystem::path companion_home = home / "dax";
    unwrap(create_directory_tree(companion_home), stops::dax_directory);

    intake::ToolCommand command = unwrap(intake::tool_command_for("tock"), stops::tool_lookup);
    const std::string home_text = proctor::path_to_utf8(home);
    // USERPROFILE is set as well as HOME because tock falls back to USERPROFILE when HOME is unset
    // or empty.
    command.set_env("HOME", home_text).set_env("USERPROFILE", home_text).set_env("DAX_HOME", proctor::path_to_utf8(companion_home));
    return command;
}

}  // namespace reminder_ingest
