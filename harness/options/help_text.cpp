/*
 * Builds the text printed for the help option: a usage line, one row per visible entry of
 * option_table, fixed notes on filters, ordering and capture, and a section on how tests are
 * marked. help_text assembles everything in that order. For each option, names_and_hint makes the
 * left column and description_lines supplies the text; help_row pads the column and runs the text
 * through wrap, which splits lines at word boundaries. An Option without a case in
 * description_lines gets an empty description.
 */
#include "options/help_text.hpp"

#include <algorithm>
#include <cstddef>

#include "core/environment_names.hpp"
#include "options/option_table.hpp"

namespace proctor {
namespace {

// Descriptions start at this column; a longer names column pushes the description to the next line
// (see help_row).
constexpr std::size_t description_column = 24;
// Most characters a wrapped description line holds, so a row spans at most 24 + 54 = 78 columns
// unless a single word is longer.
constexpr std::size_t description_width = 54;

// How users of this harness declare tests, as the help's marker section names them.
constexpr std::string_view plain_test_marker = "proctor::test";
constexpr std::string_view benchmark_marker = "proctor::bench";
constexpr std::string_view expected_failure_marker = "should_fail";
constexpr std::string_view ignored_marker = "ignored";
constexpr std::string_view bench_timer_type = "proctor::BenchTimer";
constexpr std::string_view failure_stop = "proctor::fail";
// The build setting under which a failure stop aborts the process.
constexpr std::string_view abort_on_failure_setting = "PROCTOR_ABORT_ON_FAILURE";

// The two backquotes count in the marker widths that marker_section measures.
std::string backquoted(std::string_view text) { return "`" + std::string(text) + "`"; }

// Two lines naming the three time variables; report_time and ensure_time splice them into the
// middle of their descriptions.
std::vector<std::string> time_variable_lines() {
    return {
        backquoted(env::time_unit) + ", " + backquoted(env::time_integration) + " and",
        backquoted(env::time_doc) + " environment variables.",
    };
}

// Each returned string starts its own output line, and wrap only splits strings longer than
// description_width, so color's and format's choices stay one per line.
std::vector<std::string> description_lines(Option option) {
    switch (option) {
    case Option::include_ignored: return {"Run ignored and not ignored tests"};
    case Option::ignored: return {"Run only ignored tests"};
    case Option::force_run_in_process:
        return {"Forces tests to run in-process when " + std::string(abort_on_failure_setting)};
    case Option::exclude_should_panic:
        return {"Excludes tests marked as " + std::string(expected_failure_marker)};
    case Option::test: return {"Run tests and not benchmarks"};
    case Option::bench: return {"Run benchmarks instead of tests"};
    case Option::list: return {"List all tests and benchmarks"};
    case Option::fail_fast: return {"Don't start new tests after the first failure"};
    case Option::help: return {"Display this message"};
    case Option::logfile: return {"Write logs to the specified file (deprecated)"};
    case Option::no_capture: return {"don't capture stdout/stderr of each task, allow printing directly"};
    case Option::test_threads: return {"Number of threads used for running tests in parallel"};
    case Option::skip: return {"Skip tests whose names contain FILTER (this flag can be used multiple times)"};
    case Option::quiet: return {"Display one character per test instead of one line. Alias to --format=terse"};
    case Option::exact: return {"Exactly match filters rather than by substring"};
    case Option::color:
        return {
            "Configure coloring of output:",
            "auto   = colorize if stdout is a tty and tests are run on serially (default);",
            "always = always colorize output;",
            "never  = never colorize output;",
        };
    case Option::format:
        return {
            "Configure formatting of output:",
            "pretty = Print verbose output;",
            "terse  = Display one character per test;",
            "json   = Output a json document;",
            "junit  = Output a JUnit document",
        };
    case Option::show_output: return {"Show captured stdout of successful tests"};
    case Option::unstable:
        return {"Enable nightly-only flags:", "unstable-options = Allow use of experimental features"};
    case Option::report_time: {
        std::vector<std::string> lines = {
            "Show execution time of each test.",
            "",
            "Threshold values for colorized output can be configured via",
        };
        for (std::string& line : time_variable_lines()) lines.push_back(std::move(line));
        lines.insert(lines.end(), {
            "",
            "Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`.",
            "Durations must be specified in milliseconds, e.g. `500,2000` means that the warn time",
            "is 0.5 seconds, and the critical time is 2 seconds.",
            "",
            "Not available for --format=terse",
        });
        return lines;
    }
    case Option::ensure_time: {
        std::vector<std::string> lines = {
            "Treat excess of the test execution time limit as error.",
            "",
            "Threshold values for this option can be configured via",
        };
        for (std::string& line : time_variable_lines()) lines.push_back(std::move(line));
        lines.insert(lines.end(), {
            "",
            "Expected format of environment variable is `VARIABLE=WARN_TIME,CRITICAL_TIME`.",
            "",
            "`CRITICAL_TIME` here means the limit that should not be exceeded by test.",
        });
        return lines;
    }
    case Option::shuffle: return {"Run tests in random order"};
    case Option::shuffle_seed:
        return {"Run tests in random order; seed the random number generator with SEED"};
    case Option::nocapture: return {"Deprecated, use `--no-capture`"};
    }
    // Reached only for a value outside the listed cases.
    return {};
}

// Left column: four spaces, then "-x, " (or "-x " without a long name), or four spaces in its
// place so long names line up, then "--name " and the hint when the option takes a value. Short
// 'q' with long "quiet" gives "    -q, --quiet " (16 characters).
std::string names_and_hint(const OptionSpec& row) {
    std::string text = "    ";
    if (row.short_name != '\0') {
        text += '-';
        text += row.short_name;
        text += row.long_name.empty() ? " " : ", ";
    } else {
        text += "    ";
    }
    if (!row.long_name.empty()) text += "--" + std::string(row.long_name) + " ";
    if (row.takes_value()) text += row.hint;
    return text;
}

// Splits on any run of the listed white space, so leading, trailing and repeated blanks give no
// empty words.
std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    constexpr std::string_view white_space = " \t\n\r\f\v";
    std::size_t start = line.find_first_not_of(white_space);
    while (start != std::string_view::npos) {
        // For the last word end is npos: substr takes the rest, and find_first_not_of from npos
        // returns npos, ending the loop.
        const std::size_t end = line.find_first_of(white_space, start);
        words.push_back(line.substr(start, end - start));
        start = line.find_first_not_of(white_space, end);
    }
    return words;
}

// Greedy: a word joins the current output line while that line, a space and the word fit in
// description_width, else it opens a new one. Each source line's first word opens a new line, so
// the given breaks are kept. A word longer than the width gets a line to itself, unsplit. A
// 50-character line and a 4-character word give 55 > 54, so the word moves down.
std::vector<std::string> wrap(const std::vector<std::string>& source_lines) {
    std::vector<std::string> output;
    for (const std::string& source_line : source_lines) {
        bool line_started = false;
        for (const std::string_view word : words_of(source_line)) {
            if (line_started && output.back().size() + 1 + word.size() <= description_width) {
                output.back() += ' ';
                output.back() += word;
            } else {
                output.emplace_back(word);
                line_started = true;
            }
        }
    }
    return output;
}

// One row of the marker section: the marker as shown and its explanation lines, printed as
// written, without wrap.
struct MarkerEntry {
    std::string marker;
    std::vector<std::string> explanation;
};

std::string marker_section() {
    const std::vector<MarkerEntry> entries = {
        {backquoted(plain_test_marker),
         {"Indicates a function is a test to be run. This function", "takes no arguments."}},
        {backquoted(benchmark_marker),
         {"Indicates a function is a benchmark to be run. This",
          "function takes one argument (" + std::string(bench_timer_type) + ")."}},
        {backquoted(expected_failure_marker),
         {"This function (also labeled with " + backquoted(plain_test_marker) + ") will only pass if",
          "the code causes a panic (an assertion failure or " + std::string(failure_stop) + ")",
          "A message may be provided, which the failure string must",
          "contain: " + backquoted(std::string(expected_failure_marker) + "(\"foo\")") + "."}},
        {backquoted(ignored_marker),
         {"When applied to a function which is already attributed as a",
          "test, then the test runner will ignore these tests during",
          "normal test runs. Running with --ignored or --include-ignored will run", "these tests."}},
    };
    // Every "- " stands one space after the longest marker.
    std::size_t marker_width = 0;
    for (const MarkerEntry& entry : entries) marker_width = std::max(marker_width, entry.marker.size());
    // Continuation lines start under the first line's text: indent 4, marker width, one space and
    // "- ". The widest marker, `proctor::bench`, is 16 characters, so this is 23 spaces.
    const std::string continuation_indent(4 + marker_width + 1 + 2, ' ');

    std::string text;
    for (const MarkerEntry& entry : entries) {
        // Pads every marker to marker_width + 1; `ignored` (9 characters) gets 8 spaces, putting
        // each "- " at column 21.
        text += "    " + entry.marker + std::string(marker_width + 1 - entry.marker.size(), ' ') + "- ";
        // front() needs at least one explanation line; each entry above has one.
        text += entry.explanation.front() + "\n";
        for (std::size_t i = 1; i < entry.explanation.size(); ++i) {
            text += continuation_indent + entry.explanation[i] + "\n";
        }
    }
    return text;
}

}  // namespace

// A names column shorter than description_column is padded out to it; at that length or longer the
// description starts on the next line after 24 spaces, so names never run into it. Every wrapped
// line after the first gets the same indent. A 27-character names column is followed by a newline
// and 24 spaces before the first description line.
std::string help_row(std::string_view names_and_hint, const std::vector<std::string>& description_lines) {
    std::string row(names_and_hint);
    const std::string indent(description_column, ' ');
    if (row.size() < description_column) {
        row.resize(description_column, ' ');
    } else {
        row += "\n" + indent;
    }
    const std::vector<std::string> lines = wrap(description_lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) row += "\n" + indent;
        row += lines[i];
    }
    return row;
}

std::string help_text(std::string_view program) {
    std::string text = "Usage: " + std::string(program) + " [OPTIONS] [FILTERS...]\n\nOptions:\n";
    // Rows follow option_table's order; hidden rows are left out.
    for (const OptionSpec& row : option_table) {
        if (row.hidden) continue;
        text += help_row(names_and_hint(row), description_lines(row.option)) + "\n";
    }
    // With the last row's own newline this leaves two blank lines before the notes.
    text += "\n\n";
    text +=
        "The FILTER string is tested against the name of all tests, and only those\n"
        "tests whose names contain the filter are run. Multiple filter strings may\n"
        "be passed, which will run all tests matching any of the filters.\n"
        "\n"
        "By default, all tests are run in parallel. This can be altered with the\n"
        "--test-threads flag when running tests (set it to 1).\n"
        "\n"
        "By default, the tests are run in alphabetical order. Use --shuffle to run\n"
        "the tests in random order. Pass the generated \"shuffle seed\" to\n"
        "--shuffle-seed to run the tests in the same order again. Note that\n"
        "--shuffle and --shuffle-seed do not affect whether the tests are run in\n"
        "parallel.\n"
        "\n"
        "All tests have their standard output and standard error captured by default.\n"
        "This can be overridden with the --no-capture flag or by setting the " +
        std::string(env::no_capture) +
        " environment variable to a value other than \"0\".\n"
        "Logging is not captured by default.\n"
        "\n"
        "Test Attributes:\n"
        "\n";
    // The marker section ends in a newline, so the help text does too.
    text += marker_section();
    return text;
}

}  // namespace proctor
