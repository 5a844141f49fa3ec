#include <proctor/testing/external_validator.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace proctor::testing {
namespace {

struct ToolRun {
    int status = -1;
    std::string output;  // standard output and standard error
};

#ifdef _WIN32
// The checking tools are Linux programs that the Windows build (run under
// Wine) cannot start: none counts as installed, and the tests that need one skip.
ToolRun run_with_input(const std::string&, std::string_view) { return {}; }
#else
// Runs a shell command with `input` on its standard input.
ToolRun run_with_input(const std::string& command, std::string_view input) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("proctor_report_check_" + std::to_string(std::random_device{}()));
    std::ofstream(path, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));

    ToolRun run;
    FILE* pipe = popen((command + " < '" + path.string() + "' 2>&1").c_str(), "r");
    if (pipe != nullptr) {
        std::array<char, 4096> buffer{};
        std::size_t count = 0;
        while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), count);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::remove(path);
    return run;
}
#endif

std::optional<std::string> rejection(const ToolRun& run) {
    if (run.status == 0) return std::nullopt;
    return run.output.empty() ? "exit status " + std::to_string(run.status) : run.output;
}

constexpr const char* strict_json_lines = R"(python3 -c '
import json, sys
def no_constants(name):
    raise ValueError("not JSON: " + name)
data = sys.stdin.buffer.read()
if not data.endswith(b"\n"):
    sys.exit("the last line has no line feed")
for line in data[:-1].split(b"\n"):
    if not isinstance(json.loads(line, parse_constant=no_constants), dict):
        sys.exit("not an object: %r" % line)
')";

}  // namespace

bool tool_installed(std::string_view tool) {
    return run_with_input("command -v " + std::string(tool) + " >/dev/null", "").status == 0;
}

std::optional<std::string> json_lines_rejected(std::string_view text) {
    return rejection(run_with_input(strict_json_lines, text));
}

std::optional<std::string> xml_rejected(std::string_view document) {
    return rejection(run_with_input("xmllint --noout -", document));
}

std::optional<std::string> junit_schema_rejected(std::string_view document) {
    return rejection(run_with_input("xmllint --noout --schema '" JUNIT_SCHEMA_PATH "' -", document));
}

}  // namespace proctor::testing
