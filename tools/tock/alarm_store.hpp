#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tock {

struct Alarm {
    std::string id;
    std::int64_t due_unix_seconds = 0;
    std::string body;  // valid UTF-8
};

// The file under a home directory that keeps the scheduled alarms, one JSON
// object per line: {"id":"...","due":<seconds since 1970>,"body":"..."}.
std::filesystem::path alarm_file(const std::filesystem::path& home);

// Appends the alarm to the home's alarm file as one line, creating the file and
// its directory when missing. Tools recording at once never mix their lines,
// and a last line left without its line feed gets one before the new line.
// Returns the reason when it could not.
std::optional<std::string> record_alarm(const std::filesystem::path& home, const Alarm& alarm);

}  // namespace tock
