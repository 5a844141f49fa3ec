/*
 * Checks a run's text against a golden file, or rewrites that file when the update variable is
 * exactly "1". On a mismatch the failure message carries a unified-style diff. The texts are split
 * into lines, a table of longest common subsequences turns them into steps that keep, drop or add
 * a line, and the steps are grouped into hunks with three lines of context.
 */
#include "golden_file.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

namespace e2e {
namespace {

// Unchanged lines shown on each side of a change; two changes closer than twice this many steps
// share one hunk.
constexpr std::size_t context_lines = 3;

// The lines of a text, each with its line feed; the last one may lack it.
std::vector<std::string> lines_with_feeds(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
        // Each line keeps its '\n', so a text with a final line feed differs from one without it;
        // an empty text gives no lines.
        lines.push_back(text.substr(start, stop - start));
        start = stop;
    }
    return lines;
}

std::string shown_line(char mark, const std::string& line) {
    std::string shown(1, mark);
    for (const char c : line) {
        if (c == '\r') {
            shown += "\\r";
        } else if (c != '\n') {
            shown += c;
        }
    }
    shown += '\n';
    if (line.empty() || line.back() != '\n') shown += "\\ no line feed at the end\n";
    return shown;
}

struct Step {
    char mark;                  // ' ', '-' or '+'
    std::size_t expected_line;  // 0-based index into the expected lines (of the next one for '+')
    std::size_t actual_line;    // likewise for the actual lines
    const std::string* line;
};

// The shortest edit from `expected` to `actual`, from their longest common
// subsequence of lines (the texts of a run are short).
std::vector<Step> edit_steps(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    const std::size_t rows = expected.size();
    const std::size_t columns = actual.size();
    // common[i][j]: the longest common subsequence of expected[i..] and actual[j..].
    std::vector<std::vector<std::size_t>> common(rows + 1, std::vector<std::size_t>(columns + 1, 0));
    // Filled from the bottom-right corner so the entries for i+1 and j+1 are ready; the extra row
    // and column stay 0 as the borders.
    for (std::size_t i = rows; i-- > 0;) {
        for (std::size_t j = columns; j-- > 0;) {
            common[i][j] =
                expected[i] == actual[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    std::vector<Step> steps;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < rows || j < columns) {
        if (i < rows && j < columns && expected[i] == actual[j]) {
            steps.push_back({' ', i, j, &expected[i]});
            ++i;
            ++j;
        } else if (i < rows && (j == columns || common[i + 1][j] >= common[i][j + 1])) {
            steps.push_back({'-', i, j, &expected[i]});
            ++i;
        } else {
            steps.push_back({'+', i, j, &actual[j]});
            ++j;
        }
    }
    return steps;
}

std::string hunk_range(std::size_t first, std::size_t count) {
    // A hunk that holds no line of a side names the line before it.
    return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

std::optional<std::string> file_content(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool updating() {
    const char* value = std::getenv(update_golden_variable);
    return value != nullptr && std::string_view(value) == "1";
}

}  // namespace

std::string line_difference(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> expected_lines = lines_with_feeds(expected);
    const std::vector<std::string> actual_lines = lines_with_feeds(actual);
    const std::vector<Step> steps = edit_steps(expected_lines, actual_lines);

    std::string difference;
    std::size_t next = 0;
    while (next < steps.size()) {
        const auto change = std::find_if(steps.begin() + static_cast<std::ptrdiff_t>(next), steps.end(),
                                         [](const Step& step) { return step.mark != ' '; });
        // No change left after `next`: trailing unchanged steps print nothing.
        if (change == steps.end()) break;
        const std::size_t first_change = static_cast<std::size_t>(change - steps.begin());
        const std::size_t begin = first_change > context_lines ? first_change - context_lines : 0;
        // The hunk runs on while the next change lies within twice the context.
        std::size_t end = first_change + 1;
        // The bound grows with `end`, so chained changes keep extending the hunk. Changes at steps
        // 5 and 10: end is 6, then 11, then 14 after the context.
        for (std::size_t k = end; k < steps.size() && k < end + 2 * context_lines; ++k) {
            if (steps[k].mark != ' ') end = k + 1;
        }
        end = std::min(steps.size(), end + context_lines);

        std::size_t expected_count = 0;
        std::size_t actual_count = 0;
        std::string body;
        for (std::size_t k = begin; k < end; ++k) {
            // Kept lines count on both sides, dropped ones only on the expected side and added
            // ones only on the actual side.
            if (steps[k].mark != '+') ++expected_count;
            if (steps[k].mark != '-') ++actual_count;
            body += shown_line(steps[k].mark, *steps[k].line);
        }
        difference += "@@ -" + hunk_range(steps[begin].expected_line, expected_count) + " +" +
                      hunk_range(steps[begin].actual_line, actual_count) + " @@\n" + body;
        // The next change lies at least three steps past `end`, so the next hunk's leading context
        // never overlaps this one.
        next = end;
    }
    return difference;
}

::testing::AssertionResult GoldenFiles::matches(const std::string& name, const std::string& actual) const {
    const std::filesystem::path file = path_of(name);
    if (updating()) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << actual;
        // Closing before the check makes a failed flush show as an error.
        out.close();
        if (!out) return ::testing::AssertionFailure() << "cannot write the golden file " << file.string();
        return ::testing::AssertionSuccess();
    }
    const std::optional<std::string> expected = file_content(file);
    if (!expected) {
        return ::testing::AssertionFailure()
               << "no golden file " << file.string() << " (run with " << update_golden_variable << "=1 to write it)";
    }
    // Compared byte for byte: differences only in line endings still fail, and the diff shows
    // them.
    if (*expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the text differs from the golden file " << file.string() << " (run with "
                                         << update_golden_variable << "=1 to rewrite it):\n--- "
                                         << file.filename().string() << "\n+++ actual\n"
                                         << line_difference(*expected, actual);
}

}  // namespace e2e
