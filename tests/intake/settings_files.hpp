#pragma once

#include <string>
#include <string_view>

namespace intake {

// The files the tool finds in a home's ".cairn" directory.

// One line of compact JSON naming the tool by `tool_path` with every backslash
// turned into "/": {"env":{"TOCK":"<P>","LIVE":"<P> live"},"hooks":{}}.
// The path goes in as it is, except that a double quote or a control
// character is escaped, so that the document stays valid JSON.
std::string settings_document(std::string_view tool_path);

// An empty live-agent list (25 bytes, no line feed).
inline constexpr std::string_view live_agent_list = R"({"ids":[],"last_used":""})";

}  // namespace intake
