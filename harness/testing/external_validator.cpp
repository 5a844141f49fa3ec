#include <proctor/testing/external_validator.hpp>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <proctor/path_text.hpp>

namespace proctor::testing {
namespace {

// Where documents are left for the host's step, when they are checked after the run.
std::optional<std::filesystem::path> host_check_directory() {
    const char* value = std::getenv(host_check_variable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return path_from_utf8(value);
}

// Leaves `document` in the host's folder under a name of its own, ending in
// `suffix`, which says how the host reads it.
std::optional<std::string> leave_for_host(const std::filesystem::path& directory, std::string_view document,
                                          const char* suffix) {
    static std::atomic<unsigned> count{0};
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = ::getpid();
#endif
    // Numbered in the order left, with leading zeros so that the host reads them in that order.
    std::array<char, 32> name{};
    std::snprintf(name.data(), name.size(), "%d-%06u", process, ++count);
    const std::filesystem::path path = directory / (std::string(name.data()) + suffix);
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    std::ofstream file(path, std::ios::binary);
    file.write(document.data(), static_cast<std::streamsize>(document.size()));
    file.close();
    if (!file) return "the document could not be left for the host's check in " + path_to_utf8(path);
    return std::nullopt;
}

struct ToolRun {
    int status = -1;
    std::string output;  // standard output and standard error
};

#ifdef _WIN32
// The checking tools are Linux programs that the Windows build (run under
// Wine) cannot start: without the host's folder none counts as installed.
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

// Checks `document` with `command` now, or leaves it for the host's step.
std::optional<std::string> checked(std::string_view document, const std::string& command, const char* suffix) {
    if (const auto directory = host_check_directory()) return leave_for_host(*directory, document, suffix);
    return rejection(run_with_input(command, document));
}

}  // namespace

bool tool_installed(std::string_view tool) {
    if (host_check_directory() && (tool == "python3" || tool == "xmllint")) return true;
    return run_with_input("command -v " + std::string(tool) + " >/dev/null", "").status == 0;
}

bool checked_after_the_run() { return host_check_directory().has_value(); }

std::optional<std::string> json_lines_rejected(std::string_view text) {
    return checked(text, "python3 '" CHECK_DOCUMENTS_PATH "' json-lines", ".jsonl");
}

std::optional<std::string> xml_rejected(std::string_view document) {
    return checked(document, "xmllint --noout -", ".xml");
}

std::optional<std::string> junit_schema_rejected(std::string_view document) {
    return checked(document, "xmllint --noout --schema '" JUNIT_SCHEMA_PATH "' -", ".junit.xml");
}

}  // namespace proctor::testing
