#pragma once

#include <string_view>

namespace proctor::env {

// Environment variables the harness reads for its own settings.
inline constexpr std::string_view unstable_features = "PROCTOR_UNSTABLE";
inline constexpr std::string_view no_capture = "PROCTOR_NOCAPTURE";
inline constexpr std::string_view shuffle = "PROCTOR_SHUFFLE";
inline constexpr std::string_view shuffle_seed = "PROCTOR_SHUFFLE_SEED";
inline constexpr std::string_view time_unit = "PROCTOR_TIME_UNIT";
inline constexpr std::string_view time_integration = "PROCTOR_TIME_INTEGRATION";
inline constexpr std::string_view time_doc = "PROCTOR_TIME_DOC";
inline constexpr std::string_view test_threads = "PROCTOR_TEST_THREADS";
inline constexpr std::string_view min_stack = "PROCTOR_MIN_STACK";
inline constexpr std::string_view backtrace = "PROCTOR_BACKTRACE";
// A run whose selection is empty fails (set on every test proctor_discover_tests makes).
inline constexpr std::string_view require_selection = "PROCTOR_REQUIRE_SELECTION";

// Seconds a test may run before the run is ended as hung; unset or empty: no limit.
inline constexpr std::string_view hang_timeout = "PROCTOR_HANG_TIMEOUT";

// Set by test runners, not by users: the file that tells them the process ended early.
inline constexpr std::string_view premature_exit_file = "TEST_PREMATURE_EXIT_FILE";

// Splitting a run across processes: how many parts, which one this process
// runs, and a file created to tell the runner that the split was understood.
// The second pair is read when neither of the first is set.
inline constexpr std::string_view total_shards = "TEST_TOTAL_SHARDS";
inline constexpr std::string_view shard_index = "TEST_SHARD_INDEX";
inline constexpr std::string_view alternative_total_shards = "GTEST_TOTAL_SHARDS";
inline constexpr std::string_view alternative_shard_index = "GTEST_SHARD_INDEX";
inline constexpr std::string_view shard_status_file = "TEST_SHARD_STATUS_FILE";

// The exit code of a run in which no test passed, failed or was measured but
// some were ignored: a test runner's code for "skipped" (CTest's
// SKIP_RETURN_CODE, set by proctor_discover_tests).
inline constexpr std::string_view skip_exit_code = "PROCTOR_SKIP_EXIT_CODE";

// A file that receives the run's JUnit document beside the console report;
// the first is this harness's own name and wins when both are set.
inline constexpr std::string_view junit_file = "PROCTOR_JUNIT_FILE";
inline constexpr std::string_view runner_junit_file = "XML_OUTPUT_FILE";

}  // namespace proctor::env
