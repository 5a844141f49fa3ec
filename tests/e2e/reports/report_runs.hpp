#pragma once

// Running the programs whose reports the tests read: the least environment
// plus chosen variables, and the helpers that take a report apart.

#include <regex>
#include <string>
#include <vector>

#include "e2e_process.hpp"
#include "support/host.hpp"

namespace reports {

using Variables = e2e::EnvironmentEntries;

// Lets -Z unstable-options through, for --format json|junit and --report-time.
inline const Variables unstable = {{"PROCTOR_UNSTABLE", "1"}};

inline e2e::ProgramRun run(const std::string& program, const std::vector<std::string>& arguments,
                           const Variables& variables = {}) {
    e2e::EnvironmentEntries environment = e2e::minimal_environment(support::system_temporary_directory());
    for (const auto& [name, value] : variables) e2e::set_variable(environment, name, value);
    return e2e::run_program(program, arguments, environment);
}

inline Variables with(Variables variables, const Variables& more) {
    for (const auto& [name, value] : more) e2e::set_variable(variables, name, value);
    return variables;
}

// The lines of a text, without their line feeds.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Thread ids, the lines and columns of fail() calls (compilers place the
// column differently) and the run's duration vary from run to run.
inline std::string without_run_details(std::string text) {
    static const std::vector<std::pair<std::regex, std::string>> rules = {
        {std::regex(R"(finished in \d+\.\d\ds)"), "finished in X.XXs"},
        {std::regex(R"(' \(\d+\) panicked at )"), "' (ID) panicked at "},
        {std::regex(R"(\.cpp:\d+:\d+:)"), ".cpp:L:C:"},
    };
    for (const auto& [pattern, replacement] : rules) text = std::regex_replace(text, pattern, replacement);
    return text;
}

}  // namespace reports
