// tock: schedules alarms in the home directory's alarm file.
//
//   tock new-alarm ID WHEN [--message-file PATH | -- BODY...]
//
// Answers on standard error with a marker word the caller can look for:
// "NEW-ALARM-SCHEDULED <id>" (exit 0), "NEW-ALARM-INVALID: <reason>" for input
// it refuses, "MSYS-mangled" for a body that a shell rewrote into a Windows
// path, "NEW-ALARM-FAILED: <reason>" when the alarm could not be recorded.

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "alarm_store.hpp"
#include "arguments.hpp"
#include "body.hpp"
#include "tock_os.hpp"
#include "utf8_path.hpp"

namespace tock {
namespace {

// Refused or failed requests exit with 1; a command line that cannot be parsed, including an
// invalid new-alarm line, exits with 2.
constexpr int exit_rejected = 1;
constexpr int exit_usage = 2;

// Each answer is one line on standard error, so a caller finds the marker word at the start of a
// line.
int report(const std::string& line, int status) {
    std::fputs((line + "\n").c_str(), stderr);
    return status;
}

std::optional<std::string> home_directory() {
    // HOME wins over USERPROFILE, and an empty value counts as unset, so HOME="" falls back to
    // USERPROFILE.
    for (const char* name : {"HOME", "USERPROFILE"}) {
        auto value = environment_value(name);
        if (value && !value->empty()) return value;
    }
    return std::nullopt;
}

int new_alarm(const NewAlarmRequest& request) {
    const auto offset = parse_offset_seconds(request.when);
    if (!offset) {
        return report("NEW-ALARM-INVALID: bad due time \"" + request.when +
                          "\": expected +N followed by s, m, h, d or w",
                      exit_rejected);
    }
    // The mangled-path check runs before the body is read and checked, so a rewritten path gets
    // the MSYS hint instead of being stored as the body.
    if (const auto* words = std::get_if<FromArguments>(&request.body)) {
        const std::string body = join_words(words->words);
        if (looks_path_mangled(body)) {
            return report("MSYS-mangled body \"" + body +
                              "\": a shell rewrote a POSIX path into a Windows path\n"
                              "hint: pass the body on standard input or with --message-file, "
                              "or set MSYS_NO_PATHCONV=1 for this call",
                          exit_rejected);
        }
    }
    const BodyResult body = read_body(request.body);
    if (!body.error.empty()) return report("NEW-ALARM-INVALID: " + body.error, exit_rejected);

    const auto home = home_directory();
    if (!home) return report("NEW-ALARM-FAILED: no home directory; set HOME", exit_rejected);
    // The due time is now plus the offset, in whole seconds since 1970; at now = 1000 with +1h it
    // is 4600.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    if (const auto failure = record_alarm(path_from_utf8(*home), Alarm{request.id, now.count() + *offset, body.text})) {
        return report("NEW-ALARM-FAILED: " + *failure, exit_rejected);
    }
    return report("NEW-ALARM-SCHEDULED " + request.id, 0);
}

int run(const std::vector<std::string>& arguments) {
    const Command command = parse_arguments(arguments);
    if (std::holds_alternative<HelpRequest>(command)) {
        // Help goes to standard output with exit 0, while every other answer goes to standard
        // error.
        std::fputs(usage.data(), stdout);
        return 0;
    }
    if (const auto* error = std::get_if<UsageError>(&command)) {
        // The usage text loses its final line feed because report adds one.
        return report("tock: " + error->reason + "\n" + std::string(usage.substr(0, usage.size() - 1)), exit_usage);
    }
    if (const auto* invalid = std::get_if<InvalidRequest>(&command)) {
        return report("NEW-ALARM-INVALID: " + invalid->reason, exit_usage);
    }
    // The three other alternatives have already returned, so the variant here holds a
    // NewAlarmRequest.
    return new_alarm(std::get<NewAlarmRequest>(command));
}

}  // namespace
}  // namespace tock

int main(int argc, char** argv) {
    try {
        tock::use_binary_streams();
        return tock::run(tock::program_arguments(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tock: %s\n", error.what());
        return 70;
    }
}
