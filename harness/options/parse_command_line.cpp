/*
 * Turns the raw argument list into run settings in three stages. split_arguments sorts it into
 * given options, values and free arguments, then find_repeated_option rejects any option given
 * twice. After that, either the help text is written or SettingsBuilder fills a RunOptions. Errors
 * from the first two stages therefore beat --help, while help beats every later check because the
 * builder never runs. The builder's steps share the unstable_ flag, so the -Z step must run before
 * every step that reads it.
 */
#include "options/parse_command_line.hpp"

#include <optional>
#include <utility>

#include "core/environment_names.hpp"
#include "options/environment_settings.hpp"
#include "options/help_text.hpp"
#include "options/parse_number.hpp"
#include "options/split_arguments.hpp"

namespace proctor {
namespace {

using Outcome = std::optional<ParseResult>;  // set when parsing ends early

// Message for an unstable flag used without the switch. The name passed in is the option's long
// name, for example "fail-fast".
std::string flag_needs_unstable(std::string_view name) {
    return "The \"" + std::string(name) + "\" flag is only accepted on the nightly compiler with -Z unstable-options";
}

// The same message for formats; the name is the --format value itself, "json" or "junit".
std::string format_needs_unstable(std::string_view name) {
    return "The \"" + std::string(name) + "\" format is only accepted on the nightly compiler with -Z unstable-options";
}

// Builds RunOptions from a split command line, one step at a time; the first
// step that fails decides the result.
class SettingsBuilder {
public:
    // Holds references only, so the split arguments and the environment must outlive build().
    SettingsBuilder(const SplitArguments& split, const Environment& environment)
        : split_(split), environment_(environment) {}

    // Runs the steps in list order. A step returns a set Outcome only to end parsing, and the
    // first one decides the result. Later steps then never run, so they neither report errors nor
    // read variables. For example, "--fail-fast --shuffle" without -Z names fail-fast, because
    // unstable_flags runs before shuffle. On success, options_ is moved out, so build() is meant
    // to be called once.
    ParseResult build(OutputStream& standard_error) {
        for (auto step : {&SettingsBuilder::unstable_switch, &SettingsBuilder::unstable_flags,
                          &SettingsBuilder::time_limits, &SettingsBuilder::shuffle, &SettingsBuilder::shuffle_seed,
                          &SettingsBuilder::selection, &SettingsBuilder::capture, &SettingsBuilder::test_threads,
                          &SettingsBuilder::color, &SettingsBuilder::format}) {
            // Calls the current step through its member pointer on this builder.
            if (Outcome ended = (this->*step)()) return std::move(*ended);
        }
        // --show-output has no checks, so it is copied after every step has passed.
        options_.show_output = split_.given(Option::show_output);
        // Straight to standard error, never captured, without a line end. A
        // failed write there has nowhere left to be reported.
        if (options_.log_file) (void)standard_error.write("warning: `--logfile` is deprecated");
        return std::move(options_);
    }

private:
    // Checks the unstable-features variable for presence only, and does so before looking at the
    // value. Without the variable, "-Z nightly" reports the nightly rule rather than the unknown
    // value. The value must match "unstable-options" exactly, with the same case.
    Outcome unstable_switch() {
        if (!split_.given(Option::unstable)) return std::nullopt;
        if (!environment_.is_set(env::unstable_features)) {
            return CommandLineError{"the option `Z` is only accepted on the nightly compiler"};
        }
        if (split_.value(Option::unstable) != "unstable-options") return CommandLineError{"Unrecognized option to `Z`"};
        unstable_ = true;
        return std::nullopt;
    }

    // Checks the five flags in this list order, so the first one given names the error.
    // --report-time and --ensure-time are only checked here; time_limits applies them.
    Outcome unstable_flags() {
        for (const Option option : {Option::force_run_in_process, Option::exclude_should_panic, Option::fail_fast,
                                    Option::report_time, Option::ensure_time}) {
            if (split_.given(option) && !unstable_) return CommandLineError{flag_needs_unstable(spec_of(option).long_name)};
        }
        options_.force_run_in_process = split_.given(Option::force_run_in_process);
        options_.exclude_expected_failures = split_.given(Option::exclude_should_panic);
        options_.fail_fast = split_.given(Option::fail_fast);
        return std::nullopt;
    }

    // Does nothing unless one of the two time flags is given, so the three variables stay unread
    // otherwise. Enforcement follows --ensure-time alone.
    Outcome time_limits() {
        if (!split_.given(Option::report_time) && !split_.given(Option::ensure_time)) return std::nullopt;
        TimeLimits limits;
        limits.enforce = split_.given(Option::ensure_time);
        const std::pair<std::string_view, DurationThresholds*> kinds[] = {
            {env::time_unit, &limits.unit},
            {env::time_integration, &limits.integration},
            {env::time_doc, &limits.doc},
        };
        // Reads the unit, integration and doc variables in that order, handing each reader the
        // current thresholds. The first malformed variable ends parsing with the reader's own
        // error.
        for (const auto& [name, thresholds] : kinds) {
            auto read = read_thresholds_variable(environment_, name, *thresholds);
            if (!read) return std::move(read).error();
            *thresholds = read.value();
        }
        // Limits are stored only once all three variables have read cleanly.
        options_.time_limits = limits;
        return std::nullopt;
    }

    // With --shuffle given, the variable is never read. Without the switch, the variable is
    // ignored. An unset variable counts as off.
    Outcome shuffle() {
        if (split_.given(Option::shuffle)) {
            if (!unstable_) return CommandLineError{flag_needs_unstable("shuffle")};
            options_.shuffle = true;
        } else if (unstable_) {
            options_.shuffle = read_switch_variable(environment_, env::shuffle).value_or(false);
        }
        return std::nullopt;
    }

    // Follows the same pattern as shuffle(). An option value that fails to parse is a command-line
    // error quoting the number parser's description. A bad variable instead ends parsing with the
    // variable reader's error.
    Outcome shuffle_seed() {
        if (split_.given(Option::shuffle_seed)) {
            if (!unstable_) {
                return CommandLineError{
                    "The \"shuffle-seed\" option is only accepted on the nightly compiler with -Z unstable-options"};
            }
            const auto seed = parse_unsigned(split_.value(Option::shuffle_seed));
            if (!seed) {
                return CommandLineError{"argument for --shuffle-seed must be a number (error: " +
                                        std::string(describe(seed.error())) + ")"};
            }
            options_.shuffle_seed = seed.value();
        } else if (unstable_) {
            auto read = read_seed_variable(environment_, env::shuffle_seed);
            if (!read) return std::move(read).error();
            options_.shuffle_seed = read.value();
        }
        return std::nullopt;
    }

    // Everything here is assigned before the ignored-mode check. If that check fails, build()
    // discards options_, so the partial assignments never escape.
    Outcome selection() {
        options_.exact = split_.given(Option::exact);
        options_.list = split_.given(Option::list);
        options_.skip_filters = split_.values(Option::skip);
        options_.run_benchmarks = split_.given(Option::bench);
        // Tests run unless --bench is given alone: "--bench" gives false, "--bench --test" gives
        // true.
        options_.run_tests = !split_.given(Option::bench) || split_.given(Option::test);
        if (split_.given(Option::logfile)) options_.log_file = split_.value(Option::logfile);
        const bool include_ignored = split_.given(Option::include_ignored);
        const bool only_ignored = split_.given(Option::ignored);
        if (include_ignored && only_ignored) {
            return CommandLineError{"the options --include-ignored and --ignored are mutually exclusive"};
        }
        if (include_ignored) options_.ignored_mode = IgnoredMode::include_ignored;
        if (only_ignored) options_.ignored_mode = IgnoredMode::only_ignored;
        options_.filters = split_.free_arguments;
        return std::nullopt;
    }

    // Either spelling turns capture off without reading the variable. Otherwise an unset variable,
    // or one that is not valid text, leaves capture on.
    Outcome capture() {
        if (split_.given(Option::no_capture) || split_.given(Option::nocapture)) {
            options_.no_capture = true;
        } else {
            options_.no_capture = read_switch_variable(environment_, env::no_capture).value_or(false);
        }
        return std::nullopt;
    }

    Outcome test_threads() {
        if (!split_.given(Option::test_threads)) return std::nullopt;
        // The number parser accepts a leading "+" and leading zeros. Zero is rejected separately
        // below, so "000" gets the "must not be 0" message rather than a parse error.
        const auto count = parse_unsigned(split_.value(Option::test_threads));
        if (!count) {
            return CommandLineError{"argument for --test-threads must be a number > 0 (error: " +
                                    std::string(describe(count.error())) + ")"};
        }
        if (count.value() == 0) return CommandLineError{"argument for --test-threads must not be 0"};
        options_.test_threads = count.value();
        return std::nullopt;
    }

    // Matching is exact and case-sensitive; "Always" is rejected, and the message echoes the value
    // as given.
    Outcome color() {
        if (!split_.given(Option::color)) return std::nullopt;
        const std::string& value = split_.value(Option::color);
        if (value == "auto") options_.color = ColorMode::automatic;
        else if (value == "always") options_.color = ColorMode::always;
        else if (value == "never") options_.color = ColorMode::never;
        else return CommandLineError{"argument for --color must be auto, always, or never (was " + value + ")"};
        return std::nullopt;
    }

    // -q only chooses the default. Once --format is given, its value wins, so "-q --format pretty"
    // stays pretty.
    Outcome format() {
        if (!split_.given(Option::format)) {
            options_.format = split_.given(Option::quiet) ? OutputFormat::terse : OutputFormat::pretty;
            return std::nullopt;
        }
        const std::string& value = split_.value(Option::format);
        if (value == "pretty") options_.format = OutputFormat::pretty;
        else if (value == "terse") options_.format = OutputFormat::terse;
        else if (value == "json" || value == "junit") {
            if (!unstable_) return CommandLineError{format_needs_unstable(value)};
            options_.format = value == "json" ? OutputFormat::json : OutputFormat::junit;
        } else {
            return CommandLineError{"argument for --format must be pretty, terse, json or junit (was " + value + ")"};
        }
        return std::nullopt;
    }

    const SplitArguments& split_;
    const Environment& environment_;
    // Set only by unstable_switch, which runs first; every later step reads it.
    bool unstable_ = false;
    RunOptions options_;
};

}  // namespace

ParseResult parse_command_line(std::span<const std::string> arguments, const Environment& environment,
                               OutputStream& standard_output, OutputStream& standard_error) {
    // With an empty list there is no program path to skip, and the usage line falls back to "...".
    const std::span<const std::string> after_program = arguments.empty() ? arguments : arguments.subspan(1);
    auto split = split_arguments(after_program);
    if (!split) return CommandLineError{std::move(split).error()};
    const SplitArguments& parts = split.value();
    // Repeats are checked on the whole split before help, so "-h -h" is an error rather than help.
    if (auto repeated = find_repeated_option(parts)) return CommandLineError{std::move(*repeated)};

    if (parts.given(Option::help)) {
        const std::string program = arguments.empty() ? "..." : arguments.front();
        // An IoStatus holds a value only on failure. The flush runs only after a successful write,
        // and either failure becomes a CommandLineError carrying its description.
        IoStatus status = standard_output.write(help_text(program));
        if (!status) status = standard_output.flush();
        if (status) return CommandLineError{"failed to write the help: " + status->description};
        return HelpShown{};
    }
    // The builder runs only when help was not requested.
    return SettingsBuilder(parts, environment).build(standard_error);
}

}  // namespace proctor
