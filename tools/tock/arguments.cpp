/*
 * Parses tock's command line into a Command variant, checks due-time offsets such as +1h, and
 * spots positional bodies that a Windows shell rewrote into a path. A missing or unknown command
 * yields UsageError and a bad new-alarm line yields InvalidRequest, so an argument list ends in a
 * variant alternative rather than an exception.
 */
#include "arguments.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace tock {
namespace {

constexpr std::size_t max_id_length = 64;
constexpr std::size_t max_offset_digits = 9;

bool valid_id(std::string_view id) {
    // An id such as "alarm-1.v2" passes; an empty id, one of 65 characters or one holding a space
    // or a slash fails.
    return !id.empty() && id.size() <= max_id_length && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
           });
}

// arguments[0] is the command word "new-alarm", so the id is at index 1, the due time at index 2
// and any option at index 3.
Command parse_new_alarm(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) return InvalidRequest{"missing alarm id"};
    if (arguments.size() < 3) return InvalidRequest{"missing due time"};
    const std::string& id = arguments[1];
    if (!valid_id(id)) {
        return InvalidRequest{"alarm id must be 1 to 64 letters, digits, '-', '_' or '.'"};
    }
    NewAlarmRequest request{id, arguments[2], FromStandardInput{}};
    // With no option, the body is read from standard input.
    if (arguments.size() == 3) return request;

    const std::string& option = arguments[3];
    if (option == "--message-file") {
        if (arguments.size() < 5) return InvalidRequest{"--message-file needs a path"};
        if (arguments.size() > 5) return InvalidRequest{"unexpected argument after the message file"};
        request.body = FromMessageFile{arguments[4]};
        return request;
    }
    if (option == "--") {
        // Everything after -- is kept as body words, even text that looks like an option. With
        // nothing after --, the body is empty, and checked_body later rejects it as blank.
        request.body = FromArguments{std::vector<std::string>(arguments.begin() + 4, arguments.end())};
        return request;
    }
    return InvalidRequest{"unexpected argument; put a body after --"};
}

// Only the first pattern.size() bytes are compared, so this is a prefix test and the text may run
// on past the pattern. Backslashes count as slashes and letters are lowered, so the pattern must
// be written in lower case with forward slashes.
bool equal_ignoring_case_and_separators(std::string_view text, std::string_view pattern) {
    if (text.size() < pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char got = text[i] == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (got != pattern[i]) return false;
    }
    return true;
}

}  // namespace

Command parse_arguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return UsageError{"no command given"};
    const std::string& command = arguments.front();
    if (command == "help" || command == "--help" || command == "-h") return HelpRequest{};
    if (command == "new-alarm") return parse_new_alarm(arguments);
    return UsageError{"unknown command"};
}

std::optional<std::int64_t> parse_offset_seconds(std::string_view when) {
    // The minimum size of 3 refuses "+" and "+h", which have no digit.
    if (when.size() < 3 || when.front() != '+') return std::nullopt;
    // The digits lie between the plus sign and the unit letter; for "+90m" they are "90", which
    // gives 90 * 60 = 5400 seconds.
    const std::string_view digits = when.substr(1, when.size() - 2);
    if (digits.size() > max_offset_digits ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t unit = 0;
    switch (when.back()) {
        case 's': unit = 1; break;
        case 'm': unit = 60; break;
        case 'h': unit = 3600; break;
        case 'd': unit = 86400; break;
        case 'w': unit = 604800; break;
        default: return std::nullopt;
    }
    std::int64_t count = 0;
    for (const char digit : digits) count = count * 10 + (digit - '0');
    return count * unit;  // at most 999999999 weeks: far inside 64 bits
}

bool looks_path_mangled(std::string_view body) {
    // Where the POSIX layers of Windows shells are usually installed.
    static constexpr std::array<std::string_view, 6> install_directories = {
        "program files/git/", "program files (x86)/git/", "msys64/", "msys32/", "cygwin64/", "cygwin/",
    };
    // Only bodies that start with a drive letter, a colon and a slash are checked. For example,
    // "C:/Program Files/Git/tmp" leaves "Program Files/Git/tmp", which matches the first directory
    // once lowered.
    if (body.size() < 3 || !std::isalpha(static_cast<unsigned char>(body[0])) || body[1] != ':' ||
        (body[2] != '/' && body[2] != '\\')) {
        return false;
    }
    const std::string_view rest = body.substr(3);
    return std::any_of(install_directories.begin(), install_directories.end(),
                       [rest](std::string_view directory) { return equal_ignoring_case_and_separators(rest, directory); });
}

}  // namespace tock
