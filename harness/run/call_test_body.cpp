/*
 * Calls a test entry's body and turns how it ended into a BodyEnding or a FailurePayload.
 * Exceptions are sorted by type: thread-ending unwinds are rethrown, a TestFailure is captured
 * without writing a report, a skip on the test's thread becomes a skipped ending, and anything
 * else first gets a failure report at the test's source location. A nonzero returned code is
 * reported after the guarded call, and with_recorded_failures folds earlier recorded failure texts
 * into one stopped ending.
 */
#include "run/call_test_body.hpp"

#include <exception>

#include <proctor/skip.hpp>

#include "check/quoted_text.hpp"
#include "core/run_entry_body.hpp"
#include "platform/backtrace.hpp"
#include "platform/thread.hpp"
#include "run/failure_report.hpp"

namespace proctor {
namespace {

// Combines the lambdas below into one visitor with an overloaded call operator.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets Overloaded be built straight from lambdas without naming their types.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// What the body hands back: its code when it returns one, else 0. A plain
// function is called directly, a callable object through the one call of its
// holder.
int invoke_body(const TestEntry& entry) {
    return std::visit(Overloaded{
                          // VoidTestFunction, CodeTestFunction and CallableTest
                          [](const auto& body) { return run_entry_body(body); },
                          [](BenchFunction function) {
                              // In once mode the routine runs a single time with no measuring, and
                              // the body counts as returning 0.
                              BenchTimer timer(BenchTimer::Mode::once);
                              function(timer);
                              return 0;
                          },
                          [](const CallableBench& body) {
                              BenchTimer timer(BenchTimer::Mode::once);
                              body.call(body.target, timer);
                              return 0;
                          },
                      },
                      entry.body);
}

}  // namespace

SourceLocation entry_location(const TestEntry& entry) {
    // Line and column are narrowed to 32 bits.
    return SourceLocation{entry.source_file, static_cast<std::uint32_t>(entry.start_line),
                          static_cast<std::uint32_t>(entry.start_column)};
}

// Must be called inside a catch handler: the bare throw rethrows the exception being handled, and
// with none active std::terminate is called.
FailurePayload caught_exception_payload() {
    try {
        throw;
    } catch (const TestSkipped& skipped) {
        std::string text(skip_elsewhere_text);
        // The reason is added, quoted, only when it is not empty.
        if (!skipped.reason().empty()) text += " (its reason: " + quoted_text(skipped.reason()) + ")";
        return FailurePayload{std::move(text), platform::current_exception_type_name()};
    } catch (...) {
    }
    const std::optional<std::string_view> text = caught_exception_text();
    return FailurePayload{text ? std::optional<std::string>(*text) : std::nullopt,
                          platform::current_exception_type_name()};
}

std::string failure_report_message(const FailurePayload& payload) {
    if (payload.text) return *payload.text;
    // Without text the message names the exception type instead.
    return "uncaught exception of type `" + payload.type_name + "`";
}

namespace {

// An exception that no failure report announced yet gets one at `where`.
FailurePayload reported_payload(const SourceLocation& where) {
    FailurePayload payload = caught_exception_payload();
    write_failure_report(failure_report_message(payload), where);
    return payload;
}

}  // namespace

PROCTOR_CATCHES_THREAD_ENDING std::optional<FailurePayload> call_guarded(const SourceLocation& where,
                                                                        const std::function<void()>& body) {
    try {
        body();
        return std::nullopt;
    } catch (const platform::ThreadEndingUnwind&) {
        throw;
    } catch (const TestFailure&) {
        // No report is written for a TestFailure, unlike the catch-all below.
        return caught_exception_payload();
    } catch (...) {
        return reported_payload(where);
    }
}

// call_guarded with one handler more: the skip of the test's own thread.
PROCTOR_CATCHES_THREAD_ENDING BodyEnding call_on_test_thread(const SourceLocation& where,
                                                            const std::function<void()>& body) {
    try {
        body();
        return BodyEnding::success();
    } catch (const platform::ThreadEndingUnwind&) {
        throw;
    } catch (const TestFailure&) {
        return BodyEnding::stopped(caught_exception_payload());
    } catch (const TestSkipped& skipped) {
        // This handler is what call_guarded lacks, so only a skip on the test's own thread ends
        // the body as skipped.
        return BodyEnding::skipped(skipped.reason());
    } catch (...) {
        return BodyEnding::stopped(reported_payload(where));
    }
}

BodyEnding call_test_body(const TestEntry& entry) {
    int code = 0;
    // code stays 0 when the body throws, so the ending from the exception is returned unchanged.
    BodyEnding ending = call_on_test_thread(entry_location(entry), [&] { code = invoke_body(entry); });
    if (code == 0) return ending;
    // A nonzero code gets a report at the entry's location and an ending carrying code_result's
    // message.
    write_failure_report("the test returned " + std::to_string(code), entry_location(entry));
    return BodyEnding::returned_failure(code_result(code).failure_message());
}

void call_bench_body(const TestEntry& entry, BenchTimer& timer) {
    // The body must be a CallableBench or a BenchFunction; any other alternative makes std::get
    // throw std::bad_variant_access.
    if (const auto* callable = std::get_if<CallableBench>(&entry.body)) {
        callable->call(callable->target, timer);
    } else {
        std::get<BenchFunction>(entry.body)(timer);
    }
}

BodyEnding with_recorded_failures(BodyEnding ending, const std::vector<std::string>& recorded) {
    // With nothing recorded the ending passes through as it is, success and skips included.
    if (recorded.empty()) return ending;
    std::string text = recorded.front();
    for (std::size_t i = 1; i < recorded.size(); ++i) text += "\n" + recorded[i];
    // Recorded texts are joined by line feeds and a failed ending's message comes last: {"x", "y"}
    // with a failure "z" gives "x\ny\nz".
    if (ending.failed()) text += "\n" + failure_report_message(ending.payload());
    return BodyEnding::stopped(FailurePayload{std::move(text), {}});
}

}  // namespace proctor
