/*
 * Checks report documents with external tools, or leaves them for the host to check after the run
 * when the host check variable names a folder. checked is the shared path. With the folder, it
 * writes a numbered file whose suffix tells the host how to read it. Otherwise, it feeds the
 * document to a shell command and turns a non-zero exit into the tool's output. The JUnit readings
 * run python3-junitparser or junit2json scripts that print one summary line per suite, case and
 * result.
 */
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

#include <proctor_shared/path_text.hpp>

namespace proctor::testing {
namespace {

// Where documents are left for the host's step, when they are checked after the run.
std::optional<std::filesystem::path> host_check_directory() {
    // An unset variable and an empty one both mean that checks run now.
    const char* value = std::getenv(host_check_variable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return path_from_utf8(value);
}

// Leaves `document` in the host's folder under a name of its own, ending in
// `suffix`, which says how the host reads it.
std::optional<std::string> leave_for_host(const std::filesystem::path& directory, std::string_view document,
                                          const char* suffix) {
    // The static atomic counter keeps names distinct across calls and threads in one process, and
    // the process id keeps apart runs that share a folder.
    static std::atomic<unsigned> count{0};
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = ::getpid();
#endif
    // Numbered in the order left, with leading zeros so that the host reads them in that order.
    std::array<char, 32> name{};
    // For example, process 4321's third document is named 4321-000003, which sorts after
    // 4321-000002.
    std::snprintf(name.data(), name.size(), "%d-%06u", process, ++count);
    const std::filesystem::path path = directory / (std::string(name.data()) + suffix);
    std::error_code error;
    // A failure to create the folder is not reported here; it shows up as the failed stream check
    // below.
    std::filesystem::create_directories(directory, error);
    std::ofstream file(path, std::ios::binary);
    file.write(document.data(), static_cast<std::streamsize>(document.size()));
    // Closing before testing the stream makes a failed flush count as a write failure.
    file.close();
    if (!file) return "the document could not be left for the host's check in " + path_to_utf8(path);
    return std::nullopt;
}

struct ToolRun {
    // -1 stands for a command that could not be started or did not exit normally.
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
    // The input goes through a temporary file because popen opens only one direction, which here
    // is the output.
    const auto path = std::filesystem::temp_directory_path() /
                      ("proctor_report_check_" + std::to_string(std::random_device{}()));
    std::ofstream(path, std::ios::binary).write(input.data(), static_cast<std::streamsize>(input.size()));

    ToolRun run;
    // Standard error is merged into the captured output, so a rejection carries the tool's
    // diagnostics.
    FILE* pipe = popen((command + " < '" + path.string() + "' 2>&1").c_str(), "r");
    if (pipe != nullptr) {
        std::array<char, 4096> buffer{};
        std::size_t count = 0;
        while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), count);
        const int status = pclose(pipe);
        // A tool ended by a signal gives -1, which rejection treats as a failure.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::remove(path);
    return run;
}
#endif

std::optional<std::string> rejection(const ToolRun& run) {
    if (run.status == 0) return std::nullopt;
    // A tool that fails without output still yields a reason, such as "exit status 1".
    return run.output.empty() ? "exit status " + std::to_string(run.status) : run.output;
}

// Checks `document` with `command` now, or leaves it for the host's step.
std::optional<std::string> checked(std::string_view document, const std::string& command, const char* suffix) {
    // With the host folder, the result reports only whether leaving the file failed; nullopt there
    // does not mean the document passed.
    if (const auto directory = host_check_directory()) return leave_for_host(*directory, document, suffix);
    return rejection(run_with_input(command, document));
}

// The system's python, where Debian installs python3-junitparser (a python3
// first on PATH may be another one).
constexpr const char* junitparser_summary = R"(/usr/bin/python3 -c '
import sys
from junitparser import JUnitXml, TestSuite, Failure, Error, Skipped
def time(value):
    return "time>0" if value and float(value) > 0 else "time=0"
def text(value):
    return "\"" + value.replace("\n", "\\n") + "\""
try:
    document = JUnitXml.fromfile(sys.stdin.buffer)
except Exception as error:
    print("error: %s" % error)
    sys.exit(0)
suites = [document] if isinstance(document, TestSuite) else list(document)
for suite in suites:
    print("suite tests=%s failures=%s errors=%s skipped=%s %s timestamp=%s" % (suite.tests, suite.failures,
          suite.errors, suite.skipped, time(suite.time), "yes" if suite.timestamp else "no"))
    for case in suite:
        print("case %s %s %s" % (case.classname, case.name, time(case.time)))
        for result in case.result:
            kind = {Failure: "failure", Error: "error", Skipped: "skipped"}[type(result)]
            line = "  " + kind
            if result.type is not None:
                line += " type=" + result.type
            if result.message is not None:
                line += " message=" + text(result.message)
            print(line)
')";

// junit2json's module, where scripts/setup.sh installs it.
const std::string junit2json_module = JUNIT_READERS_DIR "/node_modules/junit2json/dist/esm/index.js";

// The configured module path is spliced into the script as a file URL when the command is built.
std::string junit2json_summary() {
    return R"(node --input-type=module -e '
import { parse } from "file://)" + junit2json_module + R"(";
const time = (value) => (value > 0 ? "time>0" : "time=0");
const text = (value) => "\"" + value.replaceAll("\n", "\\n") + "\"";
const chunks = [];
for await (const chunk of process.stdin) chunks.push(chunk);
let document;
try {
    document = await parse(Buffer.concat(chunks).toString("utf8"));
} catch (error) {
    console.log("error: " + error.message);
    process.exit(0);
}
for (const suite of document.testsuite ?? [document]) {
    console.log(`suite tests=${suite.tests} failures=${suite.failures} errors=${suite.errors} ` +
                `skipped=${suite.skipped} ${time(suite.time)} timestamp=${suite.timestamp ? "yes" : "no"}`);
    for (const testcase of suite.testcase ?? []) {
        console.log(`case ${testcase.classname} ${testcase.name} ${time(testcase.time)}`);
        for (const [kind, elements] of [["failure", testcase.failure], ["error", testcase.error],
                                        ["skipped", testcase.skipped]]) {
            for (const element of elements ?? []) {
                let line = "  " + kind;
                if (element.type !== undefined) line += " type=" + element.type;
                if (element.message !== undefined) line += " message=" + text(element.message);
                console.log(line);
            }
        }
    }
}
')";
}

// Unlike rejection, this yields the output on success, and it folds a failure into text with an
// "error:" prefix, the same form the scripts print when parsing fails.
std::optional<std::string> reading_of(const ToolRun& run) {
    if (run.status == 0) return run.output;
    return "error: exit status " + std::to_string(run.status) + ": " + run.output;
}

}  // namespace

bool tool_installed(std::string_view tool) {
    // With the host folder, python3 and xmllint count as installed because the host runs those
    // checks later; other tools still have to be found here.
    if (host_check_directory() && (tool == "python3" || tool == "xmllint")) return true;
    return run_with_input("command -v " + std::string(tool) + " >/dev/null", "").status == 0;
}

bool checked_after_the_run() { return host_check_directory().has_value(); }

std::optional<std::string> json_lines_rejected(std::string_view text) {
    // The adjacent string literals join the configured script path into the command at compile
    // time.
    return checked(text, "python3 '" CHECK_DOCUMENTS_PATH "' json-lines", ".jsonl");
}

std::optional<std::string> xml_rejected(std::string_view document) {
    return checked(document, "xmllint --noout -", ".xml");
}

std::optional<std::string> junit_schema_rejected(std::string_view document) {
    return checked(document, "xmllint --noout --schema '" JUNIT_SCHEMA_PATH "' -", ".junit.xml");
}

JunitReading junitparser_reading(std::string_view document) {
    JunitReading reading{"python3-junitparser", std::nullopt};
    // When junitparser cannot be imported, text stays nullopt, which marks the library as
    // unavailable rather than failed.
    if (run_with_input("/usr/bin/python3 -c \"import junitparser\" 2>/dev/null", "").status != 0) return reading;
    reading.text = reading_of(run_with_input(junitparser_summary, document));
    return reading;
}

JunitReading junit2json_reading(std::string_view document) {
    JunitReading reading{"junit2json", std::nullopt};
    // The JUnit readings run their tool now even when other checks are left for the host.
    if (!tool_installed("node") || !std::filesystem::exists(junit2json_module)) return reading;
    reading.text = reading_of(run_with_input(junit2json_summary(), document));
    return reading;
}

}  // namespace proctor::testing
