#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <proctor/source_location.hpp>
#include <proctor/test_entry.hpp>

#include "run/classify_outcome.hpp"

namespace proctor {

// Where failures without a location of their own are reported: the entry's
// source file and the start of its name.
SourceLocation entry_location(const TestEntry& entry);

// The text of the exception being handled, without allocating: the failure
// stop's message, a std::exception's what(); nothing for anything else. Call
// only inside a handler.
std::optional<std::string_view> caught_exception_text() noexcept;

// The payload of the exception being handled; call only inside a handler.
// The failure stop and a std::exception carry a text (see caught_exception_text);
// anything else carries only its type.
FailurePayload caught_exception_payload();

// The message a failure report shows for a payload: its text, or
// "uncaught exception of type `TYPE`".
std::string failure_report_message(const FailurePayload& payload);

// Calls `body` and catches every way it can stop. The failure stop wrote its
// report when it was raised; any other exception gets its report here, at
// `where`. Answers the stop's payload, or nothing when `body` returned.
// The unwinding of a thread that ends inside `body` passes through.
std::optional<FailurePayload> call_guarded(const SourceLocation& where, const std::function<void()>& body);

// Runs the entry's body once as a test and tells how it ended. A benchmark
// body runs once with a BenchTimer that does not measure.
BodyEnding call_test_body(const TestEntry& entry);

// How the test ended, all told: the body's ending when its checks recorded no
// failure; otherwise a failure whose text is the recorded messages and then,
// when the body failed too, its message, one after the other on lines of
// their own.
BodyEnding with_recorded_failures(BodyEnding ending, const std::vector<std::string>& recorded);

}  // namespace proctor
