#pragma once

#include <cstdint>
#include <string_view>

#include <proctor/proctor.hpp>

namespace reminder_ingest {

// The source file the registry and every stop of the intake tests name.
inline constexpr std::string_view source_file = "tests\\reminder_ingest";

// Where each stop of the intake tests is reported, by line and column in source_file.
namespace stops {

constexpr proctor::SourceLocation at(std::uint32_t line, std::uint32_t column) { return {source_file, line, column}; }

// sandboxed_tool_command, whichever test calls it.
inline constexpr auto cairn_directory = at(18, 37);
inline constexpr auto settings_file = at(24, 60);
inline constexpr auto live_agent_file = at(29, 6);
inline constexpr auto dax_directory = at(32, 35);
inline constexpr auto tool_lookup = at(34, 45);

namespace stdin_body {
inline constexpr auto sandbox = at(43, 35);
inline constexpr auto spawn = at(48, 10);
inline constexpr auto success = at(52, 5);
inline constexpr auto scheduled = at(59, 5);
}  // namespace stdin_body

namespace message_file_body {
inline constexpr auto sandbox = at(68, 35);
inline constexpr auto message_file = at(70, 50);
inline constexpr auto spawn = at(81, 10);
inline constexpr auto success = at(84, 5);
inline constexpr auto scheduled = at(90, 5);
}  // namespace message_file_body

namespace positional_body {
inline constexpr auto sandbox = at(99, 35);
inline constexpr auto spawn = at(109, 10);
inline constexpr auto non_zero_exit = at(112, 5);
inline constexpr auto rejection = at(117, 5);
}  // namespace positional_body

}  // namespace stops
}  // namespace reminder_ingest
