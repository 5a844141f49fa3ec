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

// Set by test runners, not by users: the file that tells them the process ended early.
inline constexpr std::string_view premature_exit_file = "TEST_PREMATURE_EXIT_FILE";

}  // namespace proctor::env
