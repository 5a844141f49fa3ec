#pragma once

#include <filesystem>

#include "intake/tool_command.hpp"

namespace reminder_ingest {

// Writes what the tool finds in a home into `home` (.cairn/settings.json,
// .cairn/LIVE_AGENT_IDS.json, the companion home "dax") and returns a command
// for the tool whose HOME, USERPROFILE and DAX_HOME point into the sandbox.
// Any failing step stops the calling test.
intake::ToolCommand sandboxed_tool_command(const std::filesystem::path& home);

}  // namespace reminder_ingest
