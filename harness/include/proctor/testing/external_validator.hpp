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

// What a JUnit reader that is not ours makes of a document, told alike for
// each: a line per suite, then one per testcase and one per failure, error or
// skipped element in it, with the reader's own values:
//   suite tests=3 failures=1 errors=0 skipped=1 time>0 timestamp=yes
//   case CLASSNAME NAME time>0
//     failure type=assert message="first line\nsecond line"
//     skipped message="why"      (skipped alone when it has no message)
// Times show only whether they are above zero; line feeds in messages as \n.
// A reader that cannot read the document answers its complaint after
// "error: ". Nothing when the reader is not installed.
struct JunitReading {
    std::string reader;  // the reader's name, for messages
    std::optional<std::string> text;
};
// Debian's python3-junitparser.
JunitReading junitparser_reading(std::string_view document);
// The npm package junit2json, installed by the set-up script into the build tree.
JunitReading junit2json_reading(std::string_view document);

}  // namespace proctor::testing
