#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tock {

inline constexpr std::string_view usage =
    "usage: tock new-alarm ID WHEN [--message-file PATH | -- BODY...]\n"
    "  WHEN is an offset from now: +N followed by s, m, h, d or w (e.g. +1h)\n"
    "  the body is read from standard input when neither --message-file nor -- is given\n";

struct HelpRequest {};

// Where the body of a new alarm comes from.
struct FromStandardInput {};
struct FromMessageFile {
    std::string path;
};
struct FromArguments {
    std::vector<std::string> words;
};
using BodySource = std::variant<FromStandardInput, FromMessageFile, FromArguments>;

struct NewAlarmRequest {
    std::string id;
    std::string when;
    BodySource body;
};

// A command line that names no command tock knows.
struct UsageError {
    std::string reason;
};

// A new-alarm command line that cannot be carried out.
struct InvalidRequest {
    std::string reason;
};

using Command = std::variant<HelpRequest, NewAlarmRequest, UsageError, InvalidRequest>;

// Reads the arguments after the program name. Never fails on any input.
Command parse_arguments(const std::vector<std::string>& arguments);

// Seconds from now for an offset such as "+1h"; nothing when it is malformed
// or too large.
std::optional<std::int64_t> parse_offset_seconds(std::string_view when);

// Whether a positional body is a POSIX path that a shell on Windows rewrote
// into its own installation directory, such as "C:/Program Files/Git/...".
bool looks_path_mangled(std::string_view body);

}  // namespace tock
