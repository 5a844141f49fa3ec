#pragma once

// The variables the report tests run their programs with, and a helper that
// takes a report apart.

#include <string>
#include <vector>

#include "e2e_process.hpp"
#include "intake/intake_os.hpp"

namespace reports {

// Lets -Z unstable-options through, for --format json|junit and --report-time.
inline const e2e::EnvironmentEntries unstable = {{"PROCTOR_UNSTABLE", "1"}};

// The fixture's unit and integration tests: 500 ms to warn, 1000 ms critical.
inline const e2e::EnvironmentEntries time_limits = {{"PROCTOR_TIME_UNIT", "500,1000"},
                                                    {"PROCTOR_TIME_INTEGRATION", "500,1000"}};

// `variables` with `more` set on top.
inline e2e::EnvironmentEntries with(e2e::EnvironmentEntries variables, const e2e::EnvironmentEntries& more) {
    for (const auto& [name, value] : more) intake::set_environment_entry(variables, name, value);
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

}  // namespace reports
