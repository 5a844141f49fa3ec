#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace proctor::testing {

// Checks produced reports with real parsers (python3's json module, xmllint).
// Each answers nullopt when the text is accepted and the parser's complaint
// otherwise.

// Whether a tool is installed: python3 reads the JSON lines, xmllint the documents.
bool tool_installed(std::string_view tool);

// Every line is one JSON object (strict: valid UTF-8, no NaN, no trailing data).
std::optional<std::string> json_lines_rejected(std::string_view text);

// A well-formed XML document.
std::optional<std::string> xml_rejected(std::string_view document);

// A well-formed document that validates against the JUnit schema of the test tree.
std::optional<std::string> junit_schema_rejected(std::string_view document);

}  // namespace proctor::testing
