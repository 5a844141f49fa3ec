#pragma once

// What the fake tool received, written by the fake and read by the tests: a
// sequence of fields, each "<key>\n<byte count>\n<bytes>\n".

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace e2e {

using ToolRecord = std::vector<std::pair<std::string, std::string>>;

inline void append_record_field(std::string& record, std::string_view key, std::string_view bytes) {
    record.append(key).append("\n").append(std::to_string(bytes.size())).append("\n").append(bytes).append("\n");
}

// Fields in the order they were written; parsing stops at the first malformed field.
inline ToolRecord parse_tool_record(std::string_view bytes) {
    ToolRecord fields;
    while (!bytes.empty()) {
        const std::size_t key_end = bytes.find('\n');
        if (key_end == std::string_view::npos) break;
        const std::size_t size_end = bytes.find('\n', key_end + 1);
        if (size_end == std::string_view::npos) break;
        const std::string size_text(bytes.substr(key_end + 1, size_end - key_end - 1));
        if (size_text.empty() || size_text.find_first_not_of("0123456789") != std::string::npos) break;
        const std::size_t size = std::stoul(size_text);
        if (bytes.size() < size_end + 1 + size + 1) break;
        fields.emplace_back(std::string(bytes.substr(0, key_end)), std::string(bytes.substr(size_end + 1, size)));
        bytes.remove_prefix(size_end + 1 + size + 1);
    }
    return fields;
}

}  // namespace e2e
