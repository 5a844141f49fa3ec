#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace proctor {

// Every option of the command line, in table order: the order of the help
// rows and of the repeated-option check.
enum class Option : std::uint8_t {
    include_ignored,
    ignored,
    force_run_in_process,
    exclude_should_panic,
    test,
    bench,
    list,
    fail_fast,
    help,
    logfile,
    no_capture,
    test_threads,
    skip,
    quiet,
    exact,
    color,
    format,
    show_output,
    unstable,
    report_time,
    ensure_time,
    shuffle,
    shuffle_seed,
    nocapture,  // older spelling of --no-capture, accepted but never shown
};

inline constexpr std::size_t option_count = 24;

// A flag takes no value; a value option takes one and may be given once; a
// repeatable option takes one value per occurrence.
enum class OptionArity : std::uint8_t { flag, value, repeatable };

struct OptionSpec {
    Option option;
    char short_name;  // '\0' when there is none
    std::string_view long_name;  // empty when there is none
    std::string_view hint;  // the argument hint of value options
    OptionArity arity;
    bool hidden;

    bool takes_value() const { return arity != OptionArity::flag; }
    // The name messages use: the long name, else the short one.
    std::string_view display_name() const { return long_name.empty() ? std::string_view(&short_name, 1) : long_name; }
};

// Indexed by Option.
extern const std::array<OptionSpec, option_count> option_table;

inline const OptionSpec& spec_of(Option option) { return option_table[static_cast<std::size_t>(option)]; }

std::optional<Option> find_long_option(std::string_view name);
std::optional<Option> find_short_option(std::string_view name);

}  // namespace proctor
