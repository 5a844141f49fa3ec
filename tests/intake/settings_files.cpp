#include "intake/settings_files.hpp"

#include <cstdio>

namespace intake {
namespace {

// The tool path as it stands in a JSON string: forward slashes, and escapes
// only where JSON demands them.
std::string json_tool_path(std::string_view tool_path) {
    std::string text;
    for (const char c : tool_path) {
        if (c == '\\') {
            text.push_back('/');
        } else if (c == '"') {
            text += "\\\"";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            text += escaped;
        } else {
            text.push_back(c);
        }
    }
    return text;
}

}  // namespace

std::string settings_document(std::string_view tool_path) {
    const std::string path = json_tool_path(tool_path);
    return R"({"env":{"TOCK":")" + path + R"(","LIVE":")" + path + R"( live"},"hooks":{}})";
}

}  // namespace intake
