#include "run/call_test_body.hpp"

#include <exception>

#include <proctor/bench_timer.hpp>

#include "core/run_entry_body.hpp"
#include "platform/backtrace.hpp"
#include "platform/thread.hpp"
#include "run/failure_report.hpp"

namespace proctor {
namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

TestBodyResult invoke_body(const TestEntry& entry) {
    return std::visit(Overloaded{
                          // VoidTestFunction and CodeTestFunction
                          [](auto function) { return run_entry_body(function); },
                          [](BenchFunction function) {
                              BenchTimer timer(BenchTimer::Mode::once);
                              function(timer);
                              return TestBodyResult::success();
                          },
                      },
                      entry.body);
}

}  // namespace

SourceLocation entry_location(const TestEntry& entry) {
    return SourceLocation{entry.source_file, static_cast<std::uint32_t>(entry.start_line),
                          static_cast<std::uint32_t>(entry.start_column)};
}

std::optional<std::string_view> caught_exception_text() noexcept {
    try {
        throw;
    } catch (const TestFailure& failure) {
        return failure.message();
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return std::nullopt;
    }
}

FailurePayload caught_exception_payload() {
    const std::optional<std::string_view> text = caught_exception_text();
    return FailurePayload{text ? std::optional<std::string>(*text) : std::nullopt,
                          platform::current_exception_type_name()};
}

std::string failure_report_message(const FailurePayload& payload) {
    if (payload.text) return *payload.text;
    return "uncaught exception of type `" + payload.type_name + "`";
}

PROCTOR_CATCHES_THREAD_ENDING std::optional<FailurePayload> call_guarded(const SourceLocation& where,
                                                                        const std::function<void()>& body) {
    try {
        body();
        return std::nullopt;
    } catch (const platform::ThreadEndingUnwind&) {
        throw;
    } catch (const TestFailure&) {
        return caught_exception_payload();
    } catch (...) {
        FailurePayload payload = caught_exception_payload();
        write_failure_report(failure_report_message(payload), where);
        return payload;
    }
}

BodyEnding call_test_body(const TestEntry& entry) {
    std::optional<TestBodyResult> returned;
    if (auto stop = call_guarded(entry_location(entry), [&] { returned = invoke_body(entry); })) {
        return BodyEnding::stopped(std::move(*stop));
    }
    if (!returned->succeeded()) return BodyEnding::returned_failure(returned->failure_message());
    return BodyEnding::success();
}

BodyEnding with_recorded_failures(BodyEnding ending, const std::vector<std::string>& recorded) {
    if (recorded.empty()) return ending;
    std::string text = recorded.front();
    for (std::size_t i = 1; i < recorded.size(); ++i) text += "\n" + recorded[i];
    if (ending.failed()) text += "\n" + failure_report_message(ending.payload());
    return BodyEnding::stopped(FailurePayload{std::move(text), {}});
}

}  // namespace proctor
