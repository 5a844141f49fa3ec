#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace proctor::testing {

// Checks produced reports with real parsers (python3's json module, xmllint).
// Each answers nullopt when the text is accepted and the parser's complaint
// otherwise.
//
// When the variable named below names a folder, the documents are checked
// after the run instead: each is left there, the check answers nullopt, and a
// step on the host reads them all (harness/testing/check_documents.py
// recorded FOLDER) and fails on any it rejects. The Windows build under Wine
// cannot start the host's parsers and checks its documents this way.
inline constexpr const char* host_check_variable = "PROCTOR_HOST_CHECK_DIR";

// Whether a tool is installed: python3 reads the JSON lines, xmllint the documents.
bool tool_installed(std::string_view tool);

// Whether the documents are left for the host's step instead of checked now.
bool checked_after_the_run();

// Every line is one JSON object (strict: valid UTF-8, no NaN, no trailing data).
std::optional<std::string> json_lines_rejected(std::string_view text);

// A well-formed XML document.
std::optional<std::string> xml_rejected(std::string_view document);

// A well-formed document that validates against the JUnit schema of the test tree.
std::optional<std::string> junit_schema_rejected(std::string_view document);

}  // namespace proctor::testing
