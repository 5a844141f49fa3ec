// The CI guide's pattern for failure locations (for editors and CI annotations)
// against the failure reports the harness writes: it picks out every report,
// its file, line and column, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e_process.hpp"

namespace {

const std::filesystem::path source_dir = PROCTOR_SOURCE_DIR;

// The pattern as the CI guide gives it: the line after the marker comment's
// opening fence; also the same pattern inside the guide's problem matcher,
// where JSON doubles each backslash.
std::string guide_pattern() {
    const std::string all = e2e::file_bytes(source_dir / "docs" / "ci-guide.md");
    const std::string marker = "<!-- failure location pattern -->\n```text\n";
    const std::size_t start = all.find(marker);
    if (start == std::string::npos) return "";
    const std::size_t begin = start + marker.size();
    const std::string pattern = all.substr(begin, all.find('\n', begin) - begin);
    std::string in_json;
    for (const char c : pattern) {
        if (c == '\\') in_json += '\\';
        in_json += c;
    }
    EXPECT_NE(all.find("\"regexp\": \"" + in_json + "\""), std::string::npos) << "the problem matcher differs";
    return pattern;
}

std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

TEST(FailureLocation, ReadmePatternFindsEveryReportAndItsPlace) {
    const std::string pattern = guide_pattern();
    ASSERT_NE(pattern, "") << "docs/ci-guide.md has no failure location pattern";
    const std::regex location(pattern);

    struct Run {
        std::filesystem::path program;
        std::vector<std::string> arguments;
    };
    const Run runs[] = {
        // Reports in the failures section, and a test that did not fail as it should have.
        {EXECUTION_FIXTURE_PATH, {"--test-threads", "1", "fails_", "expected_failure_missing"}},
        // Reports written straight to standard error.
        {EXECUTION_FIXTURE_PATH, {"--test-threads", "1", "--no-capture", "fails_"}},
        // Checks with values, several reports per test, and threads that belong to no test.
        {CHECKS_FIXTURE_PATH, {"--test-threads", "1"}},
    };
    std::map<std::string, std::size_t> line_counts;  // of each source file a location names
    for (const Run& run : runs) {
        const e2e::ProgramRun result = e2e::run_with_variables(run.program, run.arguments);
        const std::string text = result.combined();
        std::size_t matched = 0;
        for (const std::string& line : e2e::lines_of(text)) {
            std::smatch match;
            if (!std::regex_match(line, match, location)) continue;
            ++matched;
            // Group 1 is the head of the report, which ends with the place: groups 2, 3 and 4.
            EXPECT_TRUE(match[1].str().ends_with(match[2].str() + ":" + match[3].str() + ":" + match[4].str())) << line;
            const std::string file = match[2];
            const std::size_t line_number = std::stoul(match[3]);
            EXPECT_GT(line_number, 0u) << line;
            EXPECT_GT(std::stoul(match[4]), 0u) << line;
            // A location in a real file names a line of it.
            if (std::filesystem::exists(source_dir / file)) {
                if (!line_counts.contains(file)) {
                    line_counts[file] = e2e::lines_of(e2e::file_bytes(source_dir / file)).size();
                }
                EXPECT_LE(line_number, line_counts[file]) << line;
            } else {
                // Fixtures that give their entries a place by hand name no real file.
                EXPECT_TRUE(file.starts_with("tests/e2e/")) << line;
            }
        }
        const std::size_t reports = count_of(text, ") panicked at ") + count_of(text, "did not panic as expected at ");
        EXPECT_GT(reports, 0u) << text;
        EXPECT_EQ(matched, reports) << text;
    }
}

}  // namespace
