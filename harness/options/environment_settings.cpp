/*
 * Reads harness settings from environment variables through environment.get: an on/off switch, a
 * shuffle seed and a pair of duration thresholds. An unset variable is never an error and gives
 * nothing or the caller's fallback, while a malformed seed or threshold pair becomes an
 * EnvironmentStop carrying the message to show.
 */
#include "options/environment_settings.hpp"

#include <chrono>
#include <limits>
#include <string>

#include "options/parse_number.hpp"

namespace proctor {
namespace {

// Milliseconds from the environment can exceed what nanoseconds hold (about
// 292 years); such limits are never reached either way, so they saturate.
std::chrono::nanoseconds from_milliseconds(std::uint64_t milliseconds) {
    constexpr auto max_nanoseconds = std::numeric_limits<std::chrono::nanoseconds::rep>::max();
    // Largest millisecond count whose nanosecond form fits the representation; for a 64-bit rep
    // that is 9'223'372'036'854. Truncating division keeps that count times 1'000'000 in range, so
    // the implicit conversion below cannot overflow.
    constexpr auto max_milliseconds = static_cast<std::uint64_t>(max_nanoseconds / 1'000'000);
    if (milliseconds > max_milliseconds) return std::chrono::nanoseconds::max();
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(milliseconds));
}

}  // namespace

std::optional<bool> read_switch_variable(const Environment& environment, std::string_view name) {
    const auto value = environment.get(name);
    if (!value) return std::nullopt;
    // Only the exact text "0" is off; "00", "false" and an empty value all give true.
    return *value != "0";
}

Result<std::optional<std::uint64_t>, EnvironmentStop> read_seed_variable(const Environment& environment,
                                                                        std::string_view name) {
    const auto value = environment.get(name);
    // An empty optional rather than an error, so callers keep their own default.
    if (!value) return std::optional<std::uint64_t>{};
    const auto seed = parse_unsigned(*value);
    if (seed) return std::optional<std::uint64_t>{seed.value()};
    return EnvironmentStop{std::string(name) + " is `" + *value + "`, should be a number."};
}

Result<DurationThresholds, EnvironmentStop> read_thresholds_variable(const Environment& environment,
                                                                     std::string_view name,
                                                                     DurationThresholds fallback) {
    const auto value = environment.get(name);
    if (!value) return fallback;
    // Only the first comma splits: "500,2000" gives "500" and "2000", and anything after a second
    // comma stays in the second part for parse_unsigned.
    const std::size_t comma = value->find(',');
    if (comma == std::string::npos) {
        return EnvironmentStop{"Duration variable " + std::string(name) +
                               " expected to have 2 numbers separated by comma, but got " + *value};
    }
    std::uint64_t milliseconds[2] = {};
    const std::string_view parts[2] = {std::string_view(*value).substr(0, comma),
                                       std::string_view(*value).substr(comma + 1)};
    for (int i = 0; i < 2; ++i) {
        const auto number = parse_unsigned(parts[i]);
        if (!number) {
            return EnvironmentStop{"Duration value in variable " + std::string(name) +
                                   " is expected to be a number, but got " + std::string(parts[i])};
        }
        milliseconds[i] = number.value();
    }
    const auto [warn, critical] = milliseconds;
    // Equal limits pass; "2000,500" stops here. The check runs on the raw milliseconds, before any
    // saturation.
    if (warn > critical) return EnvironmentStop{"Test execution warn time should be less or equal to the critical time"};
    // For example, "500,2000" gives 500 ms and 2 s, held as nanoseconds.
    return DurationThresholds{from_milliseconds(warn), from_milliseconds(critical)};
}

}  // namespace proctor
