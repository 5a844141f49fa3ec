#include "alarm_store.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <proctor/path_text.hpp>

#include "tock_os.hpp"

namespace tock {
namespace {

std::string json_string(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted.push_back('\\');
            quoted.push_back(c);
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            quoted += escaped;
        } else {
            quoted.push_back(c);
        }
    }
    return quoted + "\"";
}

// The alarm as its line in the alarm file, with the line feed.
std::string alarm_line(const Alarm& alarm) {
    return "{\"id\":" + json_string(alarm.id) + ",\"due\":" + std::to_string(alarm.due_unix_seconds) +
           ",\"body\":" + json_string(alarm.body) + "}\n";
}

}  // namespace

std::filesystem::path alarm_file(const std::filesystem::path& home) { return home / ".cairn" / "alarms.jsonl"; }

std::optional<std::string> record_alarm(const std::filesystem::path& home, const Alarm& alarm) {
    const std::filesystem::path file = alarm_file(home);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return "cannot create " + proctor::path_to_utf8(file.parent_path()) + ": " + error.message();

    std::FILE* stream = open_file(proctor::path_to_utf8(file), "ab");
    if (stream == nullptr) return "cannot open " + proctor::path_to_utf8(file) + ": " + std::strerror(errno);
    // One write per alarm, so that tools appending at once never mix their lines.
    const std::string line = alarm_line(alarm);
    const bool written = std::fwrite(line.data(), 1, line.size(), stream) == line.size();
    const int write_errno = errno;
    const bool closed = std::fclose(stream) == 0;
    if (!written) return "cannot write " + proctor::path_to_utf8(file) + ": " + std::strerror(write_errno);
    if (!closed) return "cannot write " + proctor::path_to_utf8(file) + ": " + std::strerror(errno);
    return std::nullopt;
}

}  // namespace tock
