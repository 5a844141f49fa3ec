/*
 * Records alarms as JSON lines in a file under the home directory. record_alarm creates the .cairn
 * directory, formats the alarm as one line with alarm_line and json_string, and hands that line to
 * the platform's append_line. Any failure becomes a message built from the step that failed, the
 * file's path and the system's reason.
 */
#include "alarm_store.hpp"

#include <cstdio>

#include "tock_os.hpp"
#include "utf8_path.hpp"

namespace tock {
namespace {

std::string json_string(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // Only quotes, backslashes and bytes below 0x20 are escaped; bytes of 0x80 and above pass
        // through, so a UTF-8 body is written as it is.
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

const char* failed_step(AppendFailure::Step step) {
    switch (step) {
        case AppendFailure::Step::open: return "cannot open";
        case AppendFailure::Step::lock: return "cannot lock";
        case AppendFailure::Step::read: return "cannot read";
        // The write case leaves the switch, so write and any value outside the enum both reach the
        // final return.
        case AppendFailure::Step::write: break;
    }
    return "cannot write";
}

}  // namespace

std::filesystem::path alarm_file(const std::filesystem::path& home) { return home / ".cairn" / "alarms.jsonl"; }

std::optional<std::string> record_alarm(const std::filesystem::path& home, const Alarm& alarm) {
    const std::filesystem::path file = alarm_file(home);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    // No append is tried when the directory cannot be made; the system's message is returned
    // instead.
    if (error) return "cannot create " + path_to_utf8(file.parent_path()) + ": " + error.message();

    const std::string path = path_to_utf8(file);
    const auto failure = append_line(path, alarm_line(alarm));
    if (!failure) return std::nullopt;
    return std::string(failed_step(failure->step)) + " " + path + ": " + failure->reason;
}

}  // namespace tock
