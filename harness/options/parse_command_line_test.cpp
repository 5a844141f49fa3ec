/*
 * Drives parse_command_line through tables of cases. Each case checks the result alternative, the
 * exact message, both output streams, and which environment variables were read, in order.
 * RecordingEnvironment wraps a MapEnvironment and logs every get and is_set call. parse puts the
 * program path first and captures both streams. Single tests cover help precedence, the program
 * name in the usage line, a failing help write and the log-file warning.
 */
#include "options/parse_command_line.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <proctor_shared/utf8.hpp>

#include "core/environment_names.hpp"
#include "options/help_text.hpp"
#include "testing/map_environment.hpp"
#include "testing/recording_output_stream.hpp"

namespace proctor {
namespace {

using namespace std::chrono_literals;

// parse() puts this first, and help cases build their expected text from it.
constexpr std::string_view program = "./reminder_ingest";
constexpr std::string_view not_text = "\xff\xfe";  // not UTF-8: reads as unset, yet present

// Remembers every variable the parser looks at, in order. Values that are not
// valid text read as unset through get(), like the process environment.
class RecordingEnvironment final : public Environment {
public:
    // Stores each pair in the map as raw bytes, so a value that is not text stays present.
    RecordingEnvironment(std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
        for (const auto& [name, value] : values) values_.set(std::string(name), std::string(value));
    }
    // Logs the name before the lookup, so reads of unset or invalid values also count. An invalid
    // value answers unset here even though is_set still sees it.
    std::optional<std::string> get(std::string_view name) const override {
        reads_.emplace_back(name);
        auto value = values_.get(name);
        if (value && !is_valid_utf8(*value)) return std::nullopt;
        return value;
    }
    // Answers from the raw map, so a not_text value counts as set. This is why -Z with such a
    // variable is still accepted.
    bool is_set(std::string_view name) const override {
        reads_.emplace_back(name);
        return values_.is_set(name);
    }
    const std::vector<std::string>& reads() const { return reads_; }

private:
    testing::MapEnvironment values_;
    // Mutable because the logging happens inside const overrides.
    mutable std::vector<std::string> reads_;
};

struct Parsed {
    ParseResult result;
    std::string standard_output;
    std::string standard_error;
};

// Uses fresh streams on every call, so the captured text belongs to this parse alone.
Parsed parse(const std::vector<std::string>& options, const Environment& environment) {
    std::vector<std::string> arguments{std::string(program)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    testing::RecordingOutputStream out;
    testing::RecordingOutputStream err;
    ParseResult result = parse_command_line(arguments, environment, out, err);
    return {std::move(result), out.text(), err.text()};
}

// Brackets each element so empty strings and spaces show in failure messages; for example, {"-",
// ""} prints " [-] []".
std::string describe(const std::vector<std::string>& options) {
    std::string text;
    for (const std::string& option : options) text += " [" + option + "]";
    return text;
}

// Only the variable's presence unlocks -Z, so an empty value is enough.
const RecordingEnvironment unstable_allowed{{env::unstable_features, ""}};

struct ErrorCase {
    std::vector<std::string> options;
    std::string expected;
    // Defaults to an empty environment, so the unstable switch stays locked unless a case says
    // otherwise.
    RecordingEnvironment environment = {};
};

TEST(ParseCommandLine, RejectsBadCommandLinesWithTheirErrorText) {
    // Some cases show rules that are easy to miss. "-qx" names only the unknown letter of a
    // cluster. "--q=1" shows that single letters also work in long form. In "-q" followed by two
    // bytes, the two bytes are reported together as one name. "-Z nightly" gives different
    // messages with and without the unstable variable, because presence is checked before the
    // value.
    const ErrorCase cases[] = {
        // Splitting: the first element that fails decides, even over help.
        {{"--frobnicate"}, "Unrecognized option: 'frobnicate'"},
        {{"--help", "--frobnicate"}, "Unrecognized option: 'frobnicate'"},
        {{"--frobnicate", "--bogus"}, "Unrecognized option: 'frobnicate'"},
        {{"-x"}, "Unrecognized option: 'x'"},
        {{"-qx"}, "Unrecognized option: 'x'"},
        {{"--x"}, "Unrecognized option: 'x'"},
        {{"--=1"}, "Unrecognized option: ''"},
        {{"-q\xc3\xa9"}, "Unrecognized option: '\xc3\xa9'"},
        {{"--List"}, "Unrecognized option: 'List'"},
        {{"--test-threads"}, "Argument to option 'test-threads' missing"},
        {{"--help", "--test-threads"}, "Argument to option 'test-threads' missing"},
        {{"-Z"}, "Argument to option 'Z' missing"},
        {{"--Z"}, "Argument to option 'Z' missing"},
        {{"--quiet=1"}, "Option 'quiet' does not take an argument"},
        {{"--q=1"}, "Option 'q' does not take an argument"},
        {{"--list="}, "Option 'list' does not take an argument"},
        {{"--exact", "--exact", "--bogus"}, "Unrecognized option: 'bogus'"},
        // Repeats, checked in table order after the split; they win over help.
        {{"--exact", "--exact"}, "Option 'exact' given more than once"},
        {{"-h", "-h"}, "Option 'help' given more than once"},
        {{"-q", "--quiet"}, "Option 'quiet' given more than once"},
        {{"-Z", "a", "-Z", "b"}, "Option 'Z' given more than once"},
        {{"--exact", "--exact", "--ignored", "--ignored"}, "Option 'ignored' given more than once"},
        {{"--nocapture", "--nocapture"}, "Option 'nocapture' given more than once"},
        {{"--color=auto", "--color", "never"}, "Option 'color' given more than once"},
        // The unstable switch.
        {{"-Z", "unstable-options"}, "the option `Z` is only accepted on the nightly compiler"},
        {{"-Z", "nightly"}, "the option `Z` is only accepted on the nightly compiler"},
        {{"-Z", "nightly"}, "Unrecognized option to `Z`", unstable_allowed},
        {{"-Z", "Unstable-options"}, "Unrecognized option to `Z`", unstable_allowed},
        // Unstable options without the switch, in the order the settings are built.
        {{"--force-run-in-process"},
         "The \"force-run-in-process\" flag is only accepted on the nightly compiler with -Z unstable-options"},
        {{"--exclude-should-panic"},
         "The \"exclude-should-panic\" flag is only accepted on the nightly compiler with -Z unstable-options"},
        {{"--fail-fast", "--shuffle"},
         "The \"fail-fast\" flag is only accepted on the nightly compiler with -Z unstable-options"},
        {{"--report-time"}, "The \"report-time\" flag is only accepted on the nightly compiler with -Z unstable-options"},
        {{"--ensure-time"}, "The \"ensure-time\" flag is only accepted on the nightly compiler with -Z unstable-options"},
        {{"--shuffle", "--force-run-in-process"},
         "The \"force-run-in-process\" flag is only accepted on the nightly compiler with -Z unstable-options"},
        {{"--shuffle"}, "The \"shuffle\" flag is only accepted on the nightly compiler with -Z unstable-options",
         unstable_allowed},
        {{"--shuffle-seed", "1"},
         "The \"shuffle-seed\" option is only accepted on the nightly compiler with -Z unstable-options"},
        {{"--format", "json"}, "The \"json\" format is only accepted on the nightly compiler with -Z unstable-options"},
        {{"-q", "--format", "json"},
         "The \"json\" format is only accepted on the nightly compiler with -Z unstable-options"},
        {{"--format=junit"}, "The \"junit\" format is only accepted on the nightly compiler with -Z unstable-options"},
        // Values.
        {{"-Zunstable-options", "--shuffle-seed", "x"},
         "argument for --shuffle-seed must be a number (error: invalid digit found in string)", unstable_allowed},
        {{"-Zunstable-options", "--shuffle-seed="},
         "argument for --shuffle-seed must be a number (error: cannot parse integer from empty string)",
         unstable_allowed},
        {{"-Zunstable-options", "--shuffle-seed", "18446744073709551616"},
         "argument for --shuffle-seed must be a number (error: number too large to fit in target type)",
         unstable_allowed},
        {{"--ignored", "--include-ignored"}, "the options --include-ignored and --ignored are mutually exclusive"},
        {{"--test-threads="}, "argument for --test-threads must be a number > 0 (error: cannot parse integer from empty string)"},
        {{"--test-threads", "-1"}, "argument for --test-threads must be a number > 0 (error: invalid digit found in string)"},
        {{"--test-threads", "+"}, "argument for --test-threads must be a number > 0 (error: invalid digit found in string)"},
        {{"--test-threads", " 4"}, "argument for --test-threads must be a number > 0 (error: invalid digit found in string)"},
        {{"--test-threads", "18446744073709551616"},
         "argument for --test-threads must be a number > 0 (error: number too large to fit in target type)"},
        {{"--test-threads", "0"}, "argument for --test-threads must not be 0"},
        {{"--test-threads", "000"}, "argument for --test-threads must not be 0"},
        {{"--color", "purple"}, "argument for --color must be auto, always, or never (was purple)"},
        {{"--color=Always"}, "argument for --color must be auto, always, or never (was Always)"},
        {{"--color="}, "argument for --color must be auto, always, or never (was )"},
        {{"--format", "xml"}, "argument for --format must be pretty, terse, json or junit (was xml)"},
        {{"-Zunstable-options", "--format", "JSON"}, "argument for --format must be pretty, terse, json or junit (was JSON)",
         unstable_allowed},
        // Settings are checked in their own order, not in command-line order.
        {{"--color", "purple", "--test-threads", "0"}, "argument for --test-threads must not be 0"},
        {{"--format", "xml", "--color", "purple"}, "argument for --color must be auto, always, or never (was purple)"},
        {{"--ignored", "--include-ignored", "--shuffle-seed", "1"},
         "The \"shuffle-seed\" option is only accepted on the nightly compiler with -Z unstable-options"},
        {{"--test-threads", "0", "--include-ignored", "--ignored"},
         "the options --include-ignored and --ignored are mutually exclusive"},
        {{"--logfile", "out.txt", "--color", "purple"},
         "argument for --color must be auto, always, or never (was purple)"},
    };
    for (const ErrorCase& c : cases) {
        const Parsed parsed = parse(c.options, c.environment);
        // Yields null when the result holds another alternative, and the ASSERT then stops the
        // test before dereferencing.
        const auto* error = std::get_if<CommandLineError>(&parsed.result);
        ASSERT_NE(error, nullptr) << describe(c.options);
        EXPECT_EQ(error->message, c.expected) << describe(c.options);
        // No error path may write to either stream.
        EXPECT_EQ(parsed.standard_output, "") << describe(c.options);
        EXPECT_EQ(parsed.standard_error, "") << describe(c.options);
    }
}

struct SettingsCase {
    std::vector<std::string> options;
    // Each case starts from a default RunOptions and applies only its changes, so any field a case
    // leaves alone must stay at its default.
    std::function<void(RunOptions&)> changes;  // applied to the defaults
    RecordingEnvironment environment = {};
};

TEST(ParseCommandLine, BuildsSettingsFromTheCommandLineAndEnvironment) {
    // 2^64 - 1, the largest value accepted; the error table shows 2^64 rejected as too large.
    const std::string max = "18446744073709551615";
    // Some cases show rules that are easy to miss. "-qZunstable-options" is a cluster whose Z
    // takes the rest of the element as its value. A not_text unstable variable still unlocks -Z
    // because only is_set is consulted. A no_capture value of "00" or "" turns capture off, since
    // only exactly "0" means on. The last case sets a malformed time variable but no time flag, so
    // it is never read and parsing succeeds.
    const SettingsCase cases[] = {
        {{}, [](RunOptions&) {}},
        {{"--test"}, [](RunOptions&) {}},
        {{"--bench"}, [](RunOptions& o) { o.run_benchmarks = true; o.run_tests = false; }},
        {{"--bench", "--test"}, [](RunOptions& o) { o.run_benchmarks = true; }},
        {{"--list", "--exact", "--show-output"}, [](RunOptions& o) { o.list = o.exact = o.show_output = true; }},
        {{"--ignored"}, [](RunOptions& o) { o.ignored_mode = IgnoredMode::only_ignored; }},
        {{"--include-ignored"}, [](RunOptions& o) { o.ignored_mode = IgnoredMode::include_ignored; }},
        // Free arguments stand anywhere; "--" ends options; "-" and "" are filters.
        {{"a", "--exact", "b"}, [](RunOptions& o) { o.filters = {"a", "b"}; o.exact = true; }},
        {{"--", "--list", "-q"}, [](RunOptions& o) { o.filters = {"--list", "-q"}; }},
        {{"-", ""}, [](RunOptions& o) { o.filters = {"-", ""}; }},
        {{"--skip", "a", "x", "--skip=b"}, [](RunOptions& o) { o.skip_filters = {"a", "b"}; o.filters = {"x"}; }},
        {{"--skip", "--list"}, [](RunOptions& o) { o.skip_filters = {"--list"}; }},
        {{"--skip="}, [](RunOptions& o) { o.skip_filters = {""}; }},
        // Output format and the quiet alias.
        {{"-q"}, [](RunOptions& o) { o.format = OutputFormat::terse; }},
        {{"--q"}, [](RunOptions& o) { o.format = OutputFormat::terse; }},
        {{"-q", "--format", "pretty"}, [](RunOptions&) {}},
        {{"--format=terse"}, [](RunOptions& o) { o.format = OutputFormat::terse; }},
        {{"-qZunstable-options", "--format=json"}, [](RunOptions& o) { o.format = OutputFormat::json; },
         unstable_allowed},
        {{"-Z", "unstable-options", "--format", "junit"}, [](RunOptions& o) { o.format = OutputFormat::junit; },
         unstable_allowed},
        {{"--color", "always"}, [](RunOptions& o) { o.color = ColorMode::always; }},
        {{"--color=never"}, [](RunOptions& o) { o.color = ColorMode::never; }},
        {{"--color", "auto"}, [](RunOptions&) {}},
        // Thread counts: decimal, optional "+", leading zeros, up to 2^64-1.
        {{"--test-threads=+4"}, [](RunOptions& o) { o.test_threads = 4; }},
        {{"--test-threads", "007"}, [](RunOptions& o) { o.test_threads = 7; }},
        {{"--test-threads", max}, [](RunOptions& o) { o.test_threads = 18446744073709551615u; }},
        // The unstable switch in all its spellings, and what it unlocks.
        {{"-Zunstable-options"}, [](RunOptions&) {}, unstable_allowed},
        {{"-Z", "unstable-options"}, [](RunOptions&) {}, unstable_allowed},
        {{"--Z=unstable-options"}, [](RunOptions&) {}, unstable_allowed},
        {{"-Zunstable-options"}, [](RunOptions&) {}, {{env::unstable_features, not_text}}},
        {{"-Zunstable-options", "--force-run-in-process", "--exclude-should-panic", "--fail-fast", "--shuffle"},
         [](RunOptions& o) { o.force_run_in_process = o.exclude_expected_failures = o.fail_fast = o.shuffle = true; },
         unstable_allowed},
        {{"-Zunstable-options", "--shuffle-seed=+42"}, [](RunOptions& o) { o.shuffle_seed = 42; }, unstable_allowed},
        {{"-Zunstable-options", "--shuffle-seed", max}, [](RunOptions& o) { o.shuffle_seed = 18446744073709551615u; },
         unstable_allowed},
        // Capture: the flags, or the variable ("0" is off, any other text on).
        {{"--no-capture"}, [](RunOptions& o) { o.no_capture = true; }},
        {{"--nocapture"}, [](RunOptions& o) { o.no_capture = true; }},
        {{"--nocapture", "--no-capture"}, [](RunOptions& o) { o.no_capture = true; }},
        {{}, [](RunOptions& o) { o.no_capture = true; }, {{env::no_capture, "1"}}},
        {{}, [](RunOptions& o) { o.no_capture = true; }, {{env::no_capture, ""}}},
        {{}, [](RunOptions& o) { o.no_capture = true; }, {{env::no_capture, "00"}}},
        {{}, [](RunOptions&) {}, {{env::no_capture, "0"}}},
        {{}, [](RunOptions&) {}, {{env::no_capture, not_text}}},
        // Shuffle variables count only with unstable options, and only where no option is given.
        {{}, [](RunOptions&) {}, {{env::shuffle, "1"}, {env::shuffle_seed, "5"}}},
        {{"-Zunstable-options"}, [](RunOptions& o) { o.shuffle = true; o.shuffle_seed = 5; },
         {{env::unstable_features, ""}, {env::shuffle, ""}, {env::shuffle_seed, "+5"}}},
        {{"-Zunstable-options"}, [](RunOptions&) {},
         {{env::unstable_features, ""}, {env::shuffle, "0"}, {env::shuffle_seed, not_text}}},
        {{"-Zunstable-options", "--shuffle-seed", "3"}, [](RunOptions& o) { o.shuffle_seed = 3; },
         {{env::unstable_features, ""}, {env::shuffle_seed, "not a number"}}},
        // Time limits: defaults, enforcement, and the three variables.
        {{"-Zunstable-options", "--report-time"}, [](RunOptions& o) { o.time_limits = TimeLimits{}; },
         unstable_allowed},
        {{"-Zunstable-options", "--ensure-time"},
         [](RunOptions& o) {
             // The time limits are optional, so they are first set to their defaults and then
             // changed through the optional.
             o.time_limits = TimeLimits{};
             o.time_limits->enforce = true;
         },
         unstable_allowed},
        {{"-Zunstable-options", "--report-time", "--ensure-time"},
         [](RunOptions& o) {
             o.time_limits = TimeLimits{};
             o.time_limits->enforce = true;
             // "500,500" shows that a warn time equal to the critical time is accepted. The values
             // are milliseconds, and "+0" shows a leading plus is allowed.
             o.time_limits->unit = {500ms, 500ms};
             o.time_limits->integration = {0ms, 2000ms};
         },
         {{env::unstable_features, ""}, {env::time_unit, "500,500"}, {env::time_integration, "+0,2000"},
          {env::time_doc, not_text}}},
        // Limits beyond what nanoseconds hold (about 292 years) saturate instead of wrapping.
        {{"-Zunstable-options", "--report-time"},
         [](RunOptions& o) {
             // "1,18446744073709551615" sets critical to the nanosecond maximum. 9223372036855 ms
             // times 1,000,000 is 9,223,372,036,855,000,000 ns, past the signed 64-bit limit of
             // 9,223,372,036,854,775,807, so both doc values also become the maximum.
             o.time_limits = TimeLimits{};
             o.time_limits->unit = {1ms, std::chrono::nanoseconds::max()};
             o.time_limits->doc = {std::chrono::nanoseconds::max(), std::chrono::nanoseconds::max()};
         },
         {{env::unstable_features, ""}, {env::time_unit, "1,18446744073709551615"},
          {env::time_doc, "9223372036855,9223372036855"}}},
        {{}, [](RunOptions&) {}, {{env::time_unit, "not even close"}}},
    };
    // Builds the expected settings fresh for every case.
    for (const SettingsCase& c : cases) {
        RunOptions expected;
        c.changes(expected);
        const Parsed parsed = parse(c.options, c.environment);
        const auto* options = std::get_if<RunOptions>(&parsed.result);
        ASSERT_NE(options, nullptr) << describe(c.options);
        // Compares whole RunOptions at once, so any stray field difference fails the case.
        EXPECT_EQ(*options, expected) << describe(c.options);
        EXPECT_EQ(parsed.standard_output, "") << describe(c.options);
        EXPECT_EQ(parsed.standard_error, "") << describe(c.options);
    }
}

struct StopCase {
    std::vector<std::string> options;
    RecordingEnvironment environment;
    std::string expected;
};

TEST(ParseCommandLine, StopsOnMalformedEnvironmentValues) {
    const std::vector<std::string> report_time = {"-Zunstable-options", "--report-time"};
    // Builds an environment with the unstable variable present plus one chosen variable.
    const auto with_unstable = [](std::string_view name, std::string_view value) {
        return RecordingEnvironment{{env::unstable_features, ""}, {name, value}};
    };
    // Some cases show rules that are easy to miss. "500, 2000" fails because the space is not
    // trimmed. "2000,500" fails because warn exceeds critical. "1,2,3" splits at the first comma
    // and rejects "2,3" as a number. In the ordering case, time_doc is also malformed, but the
    // unit error is reported because unit is read first.
    const StopCase cases[] = {
        {report_time, with_unstable(env::time_unit, "500, 2000"),
         "Duration value in variable PROCTOR_TIME_UNIT is expected to be a number, but got  2000"},
        {report_time, with_unstable(env::time_unit, "2000,500"),
         "Test execution warn time should be less or equal to the critical time"},
        {report_time, with_unstable(env::time_unit, "1,2,3"),
         "Duration value in variable PROCTOR_TIME_UNIT is expected to be a number, but got 2,3"},
        {report_time, with_unstable(env::time_unit, "500"),
         "Duration variable PROCTOR_TIME_UNIT expected to have 2 numbers separated by comma, but got 500"},
        {report_time, with_unstable(env::time_unit, ""),
         "Duration variable PROCTOR_TIME_UNIT expected to have 2 numbers separated by comma, but got "},
        {report_time, with_unstable(env::time_unit, "x,y"),
         "Duration value in variable PROCTOR_TIME_UNIT is expected to be a number, but got x"},
        {report_time, with_unstable(env::time_unit, ",5"),
         "Duration value in variable PROCTOR_TIME_UNIT is expected to be a number, but got "},
        {report_time, with_unstable(env::time_unit, "-1,5"),
         "Duration value in variable PROCTOR_TIME_UNIT is expected to be a number, but got -1"},
        {{"-Zunstable-options", "--ensure-time"}, with_unstable(env::time_integration, "1;2"),
         "Duration variable PROCTOR_TIME_INTEGRATION expected to have 2 numbers separated by comma, but got 1;2"},
        {report_time, with_unstable(env::time_doc, "5,4"),
         "Test execution warn time should be less or equal to the critical time"},
        // Unit is read before the others.
        {report_time, {{env::unstable_features, ""}, {env::time_doc, "x,1"}, {env::time_unit, "1,x"}},
         "Duration value in variable PROCTOR_TIME_UNIT is expected to be a number, but got x"},
        {{"-Zunstable-options"}, with_unstable(env::shuffle_seed, "abc"),
         "PROCTOR_SHUFFLE_SEED is `abc`, should be a number."},
        {{"-Zunstable-options"}, with_unstable(env::shuffle_seed, ""), "PROCTOR_SHUFFLE_SEED is ``, should be a number."},
        {{"-Zunstable-options"}, with_unstable(env::shuffle_seed, "-1"),
         "PROCTOR_SHUFFLE_SEED is `-1`, should be a number."},
        // A stop ends parsing at its step, before later steps could fail.
        {{"-Zunstable-options", "--report-time", "--shuffle-seed", "x", "--color", "purple"},
         with_unstable(env::time_unit, "1"),
         "Duration variable PROCTOR_TIME_UNIT expected to have 2 numbers separated by comma, but got 1"},
        {{"-Zunstable-options", "--ignored", "--include-ignored"}, with_unstable(env::shuffle_seed, "x"),
         "PROCTOR_SHUFFLE_SEED is `x`, should be a number."},
    };
    for (const StopCase& c : cases) {
        const Parsed parsed = parse(c.options, c.environment);
        // Malformed variables produce an EnvironmentStop, a separate alternative from
        // CommandLineError.
        const auto* stop = std::get_if<EnvironmentStop>(&parsed.result);
        ASSERT_NE(stop, nullptr) << describe(c.options);
        EXPECT_EQ(stop->message, c.expected) << describe(c.options);
        EXPECT_EQ(parsed.standard_output, "") << describe(c.options);
        EXPECT_EQ(parsed.standard_error, "") << describe(c.options);
    }
}

struct ReadsCase {
    std::vector<std::string> options;
    std::vector<std::string_view> expected_reads;
};

TEST(ParseCommandLine, ReadsEachVariableOnceAndOnlyWhenItMatters) {
    using namespace env;
    // Read traces follow the step order. With no options, only no_capture is read. "--shuffle" or
    // "--report-time" without -Z fails before any read, since the switch's variable is consulted
    // only when -Z is given. With -Z and both shuffle options given, neither shuffle variable is
    // read. The last case reads the three time variables between the switch and capture.
    const ReadsCase cases[] = {
        {{}, {no_capture}},
        {{"--no-capture"}, {}},
        {{"--nocapture", "--test-threads", "2", "--list"}, {}},
        {{"--help"}, {}},
        {{"--bogus"}, {}},
        {{"--shuffle"}, {}},
        {{"--report-time"}, {}},
        {{"-Zunstable-options", "--shuffle", "--shuffle-seed", "1", "--no-capture"}, {unstable_features}},
        {{"-Zunstable-options", "--shuffle-seed=1"}, {unstable_features, shuffle, no_capture}},
        {{"-Zunstable-options", "--report-time", "--ensure-time", "--shuffle", "--shuffle-seed=1"},
         {unstable_features, time_unit, time_integration, time_doc, no_capture}},
    };
    for (const ReadsCase& c : cases) {
        // Built fresh each case so the log starts empty. The thread-count and min-stack variables
        // hold bad values that parsing must never touch.
        const RecordingEnvironment environment{
            {unstable_features, ""}, {no_capture, "0"},  {shuffle, "0"}, {time_unit, "1,2"},
            {time_integration, "1,2"}, {time_doc, "1,2"}, {test_threads, "x"}, {min_stack, "x"},
        };
        const Parsed parsed = parse(c.options, environment);
        EXPECT_EQ(environment.reads(), std::vector<std::string>(c.expected_reads.begin(), c.expected_reads.end()))
            << describe(c.options);
    }
}

// Without the unstable variable, the switch fails after a single is_set, and the malformed seed
// variable is never read.
TEST(ParseCommandLine, UnsetUnstableVariableStopsTheSwitchWithoutReadingMore) {
    const RecordingEnvironment environment{{env::shuffle_seed, "x"}};
    const Parsed parsed = parse({"-Zunstable-options", "--shuffle"}, environment);
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(parsed.result));
    EXPECT_EQ(environment.reads(), std::vector<std::string>{std::string(env::unstable_features)});
}

// Help cases include "--h" as the long form of -h and "-qh" inside a cluster. Bad values,
// conflicting ignore options and even an invalid -Z value after help are never checked, because
// the builder does not run.
TEST(ParseCommandLine, HelpWinsOverValidationButNotOverSplitErrorsOrRepeats) {
    const std::vector<std::string> help_requests[] = {
        {"--help"},
        {"-h"},
        {"--h"},
        {"-qh"},
        {"--help", "--color", "purple"},
        {"--format", "xml", "-h", "--ignored", "--include-ignored", "--logfile", "out.txt"},
        {"-Z", "nonsense", "--shuffle", "-h"},
    };
    const std::string expected = help_text(program);
    for (const auto& options : help_requests) {
        const Parsed parsed = parse(options, RecordingEnvironment{});
        EXPECT_TRUE(std::holds_alternative<HelpShown>(parsed.result)) << describe(options);
        EXPECT_EQ(parsed.standard_output, expected) << describe(options);
        EXPECT_EQ(parsed.standard_error, "") << describe(options);
    }
}

// An empty list has no program path to skip and still yields default settings; the same streams
// are reused for both calls.
TEST(ParseCommandLine, UsageNamesTheProgramAsGivenOrDotsWithoutArguments) {
    testing::RecordingOutputStream out;
    testing::RecordingOutputStream err;
    const std::vector<std::string> no_arguments;
    EXPECT_TRUE(std::holds_alternative<RunOptions>(parse_command_line(no_arguments, RecordingEnvironment{}, out, err)));

    // Spaces and backslashes in the program path reach the usage line unchanged.
    const std::vector<std::string> only_help = {"C:\\odd path\\prog.exe", "-h"};
    EXPECT_TRUE(std::holds_alternative<HelpShown>(parse_command_line(only_help, RecordingEnvironment{}, out, err)));
    EXPECT_TRUE(out.text().starts_with("Usage: C:\\odd path\\prog.exe [OPTIONS] [FILTERS...]\n"));
}

TEST(ParseCommandLine, ReportsAHelpThatCouldNotBeWritten) {
    // The stream's failure description follows the fixed prefix in the error message.
    testing::RecordingOutputStream out(0, IoError::other("disk full"));
    testing::RecordingOutputStream err;
    const std::vector<std::string> arguments = {"prog", "--help"};
    const ParseResult result = parse_command_line(arguments, RecordingEnvironment{}, out, err);
    const auto* error = std::get_if<CommandLineError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message, "failed to write the help: disk full");
}

TEST(ParseCommandLine, WarnsAboutTheLogFileWithoutALineEnd) {
    // "--" and "" are taken as the log file path, because --logfile consumes the next element
    // whatever it is. The warning must match exactly, with no line end.
    for (const std::string path : {"out.txt", "--", ""}) {
        const Parsed parsed = parse({"--exact", "--logfile", path}, RecordingEnvironment{});
        const auto* options = std::get_if<RunOptions>(&parsed.result);
        ASSERT_NE(options, nullptr) << path;
        EXPECT_EQ(options->log_file, path);
        EXPECT_TRUE(options->exact);
        EXPECT_EQ(parsed.standard_error, "warning: `--logfile` is deprecated");
        EXPECT_EQ(parsed.standard_output, "");
    }
}

}  // namespace
}  // namespace proctor
