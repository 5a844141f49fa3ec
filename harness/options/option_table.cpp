#include "options/option_table.hpp"

namespace proctor {

// The enumerators are spelled bare inside the table only: at namespace scope
// `test` and `bench` would clash with the functions of those names in a file
// compiled together with this one. Still constant-initialised, so no other
// file's static initialiser can see the table empty.
constinit const std::array<OptionSpec, option_count> option_table = [] {
    using enum Option;
    using enum OptionArity;
    return std::array<OptionSpec, option_count>{{
        {include_ignored, '\0', "include-ignored", "", flag, false},
        {ignored, '\0', "ignored", "", flag, false},
        {force_run_in_process, '\0', "force-run-in-process", "", flag, false},
        {exclude_should_panic, '\0', "exclude-should-panic", "", flag, false},
        {test, '\0', "test", "", flag, false},
        {bench, '\0', "bench", "", flag, false},
        {list, '\0', "list", "", flag, false},
        {fail_fast, '\0', "fail-fast", "", flag, false},
        {help, 'h', "help", "", flag, false},
        {logfile, '\0', "logfile", "PATH", value, false},
        {no_capture, '\0', "no-capture", "", flag, false},
        {test_threads, '\0', "test-threads", "n_threads", value, false},
        {skip, '\0', "skip", "FILTER", repeatable, false},
        {quiet, 'q', "quiet", "", flag, false},
        {exact, '\0', "exact", "", flag, false},
        {color, '\0', "color", "auto|always|never", value, false},
        {format, '\0', "format", "pretty|terse|json|junit", value, false},
        {show_output, '\0', "show-output", "", flag, false},
        {unstable, 'Z', "", "unstable-options", value, false},
        {report_time, '\0', "report-time", "", flag, false},
        {ensure_time, '\0', "ensure-time", "", flag, false},
        {shuffle, '\0', "shuffle", "", flag, false},
        {shuffle_seed, '\0', "shuffle-seed", "SEED", value, false},
        {nocapture, '\0', "nocapture", "", flag, true},
    }};
}();

std::optional<Option> find_long_option(std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (const OptionSpec& row : option_table) {
        if (row.long_name == name) return row.option;
    }
    return std::nullopt;
}

std::optional<Option> find_short_option(std::string_view name) {
    if (name.size() != 1) return std::nullopt;
    for (const OptionSpec& row : option_table) {
        if (row.short_name != '\0' && row.short_name == name.front()) return row.option;
    }
    return std::nullopt;
}

}  // namespace proctor
