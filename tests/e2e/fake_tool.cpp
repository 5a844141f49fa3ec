// A stand-in for tock whose behaviour the end-to-end tests choose through its
// environment, and which records what it received.
//
// The run is classified by its arguments: "FILE" when they hold
// "--message-file", "POSITIONAL" when they hold "--", else "STDIN". Each
// setting is read as FAKE_TOOL_<KIND>_<SETTING>, falling back to
// FAKE_TOOL_<SETTING>:
//   EXIT    exit code (default 0)
//   SIGNAL  end by raising this signal instead of exiting
//   STDOUT  bytes for standard output; "\n", "\\" and "\xNN" are decoded
//   STDERR  bytes for standard error, likewise
//   HANG    "1": after writing its output, write "<kind>.pid" (this process's
//           id, as decimal text) into FAKE_TOOL_RECORD_DIR and run until
//           stopped, creating "still-running" in HOME every few milliseconds,
//           so that a tool that outlives its sandbox puts it back
//   IGNORE_INTERRUPTS  "1": ignore SIGINT and SIGTERM (on Windows Ctrl-C), so
//           that only being killed (terminated) stops it
//   HANG_CHILD  "1" with HANG: first start a copy of itself that writes
//           "<kind>.child.pid" and runs until stopped the same way, as a
//           wrapper script's command would (it ignores interrupts when the
//           tool does)
// FAKE_TOOL_RECORD_DIR, when set, receives "<kind>.record" (see tool_record.hpp).

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <process.h>
#else
#include <spawn.h>
#include <unistd.h>

extern char** environ;
#endif

#include <proctor/testing/binary_streams.hpp>

#include "tool_record.hpp"

namespace {

std::optional<std::string> environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::string> setting(const std::string& kind, const std::string& name) {
    if (auto specific = environment("FAKE_TOOL_" + kind + "_" + name)) return specific;
    return environment("FAKE_TOOL_" + name);
}

std::string decode(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes.push_back(text[i]);
        } else if (text[i + 1] == 'n') {
            bytes.push_back('\n');
            ++i;
        } else if (text[i + 1] == 'x' && i + 3 < text.size()) {
            bytes.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            bytes.push_back(text[i + 1]);
            ++i;
        }
    }
    return bytes;
}

std::optional<std::string> file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void ignore_interrupts() {
#ifdef _WIN32
    SetConsoleCtrlHandler(nullptr, TRUE);
#else
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
#endif
}

long process_id() {
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

// Starts a copy of this program that hangs as the child of `kind`; its
// standard streams are this process's.
void start_hanging_child(const std::string& kind) {
#ifdef _WIN32
    SetEnvironmentVariableW(L"FAKE_TOOL_GRANDCHILD", std::filesystem::path(kind).wstring().c_str());
    wchar_t self[32768];
    if (GetModuleFileNameW(nullptr, self, 32768) == 0) return;
    wchar_t command_line[] = L"fake_tool";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(self, command_line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
#else
    setenv("FAKE_TOOL_GRANDCHILD", kind.c_str(), 1);
    char name[] = "fake_tool";
    char* const arguments[] = {name, nullptr};
    pid_t child = 0;
    (void)posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environ);
#endif
}

// Announces itself as `announced_as` (".pid" added) once the whole id is in
// place, then keeps touching the sandbox.
[[noreturn]] void hang(const std::string& announced_as) {
    if (const auto directory = environment("FAKE_TOOL_RECORD_DIR")) {
        const std::filesystem::path announced = std::filesystem::path(*directory) / (announced_as + ".pid");
        std::filesystem::path partial = announced;
        partial += ".part";
        std::ofstream(partial, std::ios::binary) << process_id();
        std::filesystem::rename(partial, announced);
    }
    const std::filesystem::path mark = std::filesystem::path(environment("HOME").value_or(".")) / "still-running";
    for (;;) {
        std::error_code ignored;
        std::filesystem::create_directories(mark, ignored);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

int main(int argc, char** argv) {
    proctor::testing::use_binary_standard_streams();
    if (const auto parent_kind = environment("FAKE_TOOL_GRANDCHILD")) {
        if (setting(*parent_kind, "IGNORE_INTERRUPTS") == "1") ignore_interrupts();
        hang(*parent_kind + ".child");
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string kind = "STDIN";
    std::optional<std::string> message_file;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--message-file") {
            kind = "FILE";
            if (i + 1 < arguments.size()) message_file = arguments[i + 1];
        }
        if (arguments[i] == "--") kind = "POSITIONAL";
    }
    const std::string input(std::istreambuf_iterator<char>(std::cin.rdbuf()), std::istreambuf_iterator<char>());

    if (const auto directory = environment("FAKE_TOOL_RECORD_DIR")) {
        std::string record;
        for (const std::string& argument : arguments) e2e::append_record_field(record, "arg", argument);
        e2e::append_record_field(record, "stdin", input);
        for (const char* name : {"HOME", "USERPROFILE", "DAX_HOME"}) {
            if (const auto value = environment(name)) e2e::append_record_field(record, std::string("env ") + name, *value);
        }
        if (const auto home = environment("HOME")) {
            for (const char* name : {"settings.json", "LIVE_AGENT_IDS.json"}) {
                if (const auto bytes = file_bytes(std::filesystem::path(*home) / ".cairn" / name)) {
                    e2e::append_record_field(record, name, *bytes);
                }
            }
        }
        if (const auto dax = environment("DAX_HOME"); dax && std::filesystem::is_directory(*dax)) {
            e2e::append_record_field(record, "dax", "directory");
        }
        if (message_file) {
            if (const auto bytes = file_bytes(*message_file)) e2e::append_record_field(record, "message file", *bytes);
        }
        std::ofstream(std::filesystem::path(*directory) / (kind + ".record"), std::ios::binary) << record;
    }

    const std::string out = decode(setting(kind, "STDOUT").value_or(""));
    const std::string err = decode(setting(kind, "STDERR").value_or(""));
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fflush(nullptr);
    if (setting(kind, "IGNORE_INTERRUPTS") == "1") ignore_interrupts();
    if (setting(kind, "HANG") == "1") {
        if (setting(kind, "HANG_CHILD") == "1") start_hanging_child(kind);
        hang(kind);
    }
    if (const auto signal = setting(kind, "SIGNAL")) std::raise(std::atoi(signal->c_str()));
    return std::atoi(setting(kind, "EXIT").value_or("0").c_str());
}
