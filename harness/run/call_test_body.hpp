#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <proctor/bench_timer.hpp>
#include <proctor/source_location.hpp>
#include <proctor/test_entry.hpp>

#include "check/caught_exception.hpp"
#include "run/classify_outcome.hpp"

namespace proctor {

// Where failures without a location of their own are reported: the entry's
// source file and the start of its name.
SourceLocation entry_location(const TestEntry& entry);

// The payload of the exception being handled; call only inside a handler.
// The failure stop and a std::exception carry a text (see caught_exception_text),
// a skip the text that says it came from the wrong thread, with its reason;
// anything else carries only its type.
FailurePayload caught_exception_payload();

// The message a failure report shows for a payload: its text, or
// "uncaught exception of type `TYPE`".
std::string failure_report_message(const FailurePayload& payload);

// Calls `body` and catches every way it can stop. The failure stop wrote its
// report when it was raised; any other exception gets its report here, at
// `where`, and so does a skip, which is a failure on any thread but a test's
// own (see call_on_test_thread). Answers the stop's payload, or nothing when
// `body` returned. The unwinding of a thread that ends inside `body` passes
// through.
std::optional<FailurePayload> call_guarded(const SourceLocation& where, const std::function<void()>& body);

// call_guarded on the test's own thread, where a skip ends the test as
// skipped: tells how `body` ended.
BodyEnding call_on_test_thread(const SourceLocation& where, const std::function<void()>& body);

// Runs the entry's body once as a test and tells how it ended. A benchmark
// body runs once with a BenchTimer that does not measure. A body that returns
// a code other than 0 fails, and says so in a failure report at the entry's
// place: "the test returned N".
BodyEnding call_test_body(const TestEntry& entry);

// Calls a benchmark entry's body with `timer`.
void call_bench_body(const TestEntry& entry, BenchTimer& timer);

// How the test ended, all told: the body's ending when its checks recorded no
// failure; otherwise a failure whose text is the recorded messages and then,
// when the body failed too, its message, one after the other on lines of
// their own. Recorded failures win over a skip.
BodyEnding with_recorded_failures(BodyEnding ending, const std::vector<std::string>& recorded);

}  // namespace proctor
