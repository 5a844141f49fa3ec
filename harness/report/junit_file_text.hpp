#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/run_options.hpp"
#include "core/test_result.hpp"
#include "report/abrupt_ending.hpp"
#include "report/byte_sink.hpp"

namespace proctor {

// The pieces of the JUnit file's document, which is richer than the junit
// format's: every failure has a message, every testcase its measured time,
// ignored tests have a skipped element, the suite its start and its time.
//   <?xml version="1.0" encoding="UTF-8"?>
//   <testsuites tests="3" failures="1" errors="0" time="1.2"><testsuite name="test" ... time="1.2">
//   <testcase classname="a" name="b" time="0.25"><failure message="..." type="assert">...</failure>...</testcase>
//   <testcase classname="a" name="c" time="0"><skipped message="why"/></testcase>
//   <system-out/><system-err/></testsuite></testsuites>
// The opening line is the only place that holds counts; a testcase is one
// line. Nothing here allocates, so that an abrupt ending can use it all.

inline constexpr std::string_view junit_file_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// What the opening tags say about the suite.
struct JunitSuiteCounts {
    std::uint64_t tests = 0;  // the testcases written
    std::uint64_t failures = 0;
    std::uint64_t errors = 0;  // 1 for a run that ended outside any test
    std::uint64_t skipped = 0;
    std::chrono::nanoseconds time{};  // since the run started
};

// The room a timestamp takes: "2024-05-17T09:30:00Z".
inline constexpr std::size_t junit_timestamp_size = 20;

// The moment `since_epoch` (UTC) as the suite's timestamp, to the second.
void put_junit_timestamp(ByteSink& out, std::chrono::nanoseconds since_epoch);

// `<testsuites ...><testsuite ...>` with the counts, then `pad_to - written`
// spaces before the last `>` when the tags are shorter than `pad_to`, then a
// line feed. `timestamp` is left out when empty.
void put_junit_opening(ByteSink& out, const JunitSuiteCounts& counts, std::string_view timestamp,
                       std::size_t pad_to = 0);

// The longest opening any counts can give with this timestamp (line feed included).
std::size_t junit_opening_room(std::string_view timestamp);

// The failure text cut to a message: at most message_line_limit lines and
// message_byte_limit bytes, never inside a character, without the line feeds
// and spaces at its end. `cut` tells that the message holds less than the text.
struct FailureMessage {
    std::string_view head;
    bool cut = false;
};
inline constexpr std::size_t message_line_limit = 10;
inline constexpr std::size_t message_byte_limit = 1000;
FailureMessage failure_message_of(std::string_view text);

// A finished test's testcase line: its measured time, and for a failure a
// failure element whose message is the failure's text cut as above (and the
// whole text inside when it was cut); for an ignored test a skipped element
// with the reason when there is one; `output` (what the report lists for the
// result) as system-out. `time_limits` say what limit a test that ran too
// long went over.
void put_junit_file_testcase(ByteSink& out, const TestResult& result, std::string_view output,
                             const std::optional<TimeLimits>& time_limits);

// A test that was running when the run ended, failed with its message, its
// time until `ended_at` and what it had captured.
void put_junit_file_running_testcase(ByteSink& out, const RunningTest& test, std::string_view failure_type,
                                     std::chrono::nanoseconds ended_at);

// The end of the document. `ended_by`, when not empty, says what ended the
// run, in the suite's system-err.
void put_junit_file_tail(ByteSink& out, std::string_view ended_by = {});

// Why a test did not run, when it was given a reason.
std::optional<std::string_view> skip_reason(const TestResult& result);

}  // namespace proctor
