/*
 * Holds the settings of one run as plain values: what to select, how to run and report, and
 * optional per-kind duration limits. Every type here has defaulted equality, so two sets of
 * settings compare field by field. TimeLimits answers the thresholds for a test's kind, with a
 * fixed pair for a kind it does not know.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <proctor/test_entry.hpp>

namespace proctor {

enum class IgnoredMode : std::uint8_t { skip_ignored, include_ignored, only_ignored };
enum class OutputFormat : std::uint8_t { pretty, terse, json, junit };
enum class ColorMode : std::uint8_t { automatic, always, never };

// A warning and a critical duration for one kind of test; the parser's fuzz check expects warn
// never to exceed critical.
struct DurationThresholds {
    std::chrono::nanoseconds warn;
    std::chrono::nanoseconds critical;

    friend bool operator==(const DurationThresholds&, const DurationThresholds&) = default;
};

struct TimeLimits {
    // Defaults: unit tests warn at 50 ms and are critical at 100 ms; integration and doc tests at
    // 500 ms and 1000 ms.
    bool enforce = false;
    DurationThresholds unit{std::chrono::milliseconds(50), std::chrono::milliseconds(100)};
    DurationThresholds integration{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};
    DurationThresholds doc{std::chrono::milliseconds(500), std::chrono::milliseconds(1000)};

    // Tests of unknown kind get fixed limits whatever the settings say.
    DurationThresholds for_kind(TestKind kind) const {
        switch (kind) {
        case TestKind::unit: return unit;
        case TestKind::integration: return integration;
        case TestKind::doc: return doc;
        case TestKind::unknown: break;
        }
        // Reached only for TestKind::unknown: one minute to warn, two to be critical.
        return DurationThresholds{std::chrono::seconds(60), std::chrono::seconds(120)};
    }

    friend bool operator==(const TimeLimits&, const TimeLimits&) = default;
};

// The settings of one run, built once from the command line and environment.
struct RunOptions {
    bool list = false;
    std::vector<std::string> filters;
    std::vector<std::string> skip_filters;
    bool exact = false;
    IgnoredMode ignored_mode = IgnoredMode::skip_ignored;
    bool exclude_expected_failures = false;
    bool run_tests = true;
    bool run_benchmarks = false;
    bool force_run_in_process = false;
    std::optional<std::string> log_file;
    bool no_capture = false;
    ColorMode color = ColorMode::automatic;
    OutputFormat format = OutputFormat::pretty;
    bool shuffle = false;
    std::optional<std::uint64_t> shuffle_seed;
    std::optional<std::uint64_t> test_threads;  // at least 1 when present
    std::optional<TimeLimits> time_limits;
    bool fail_fast = false;
    bool show_output = false;

    friend bool operator==(const RunOptions&, const RunOptions&) = default;
};

}  // namespace proctor
