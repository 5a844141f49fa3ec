// A fixture's life inside its test: built, lent to the body, destroyed, and
// every failure on the way told apart from the body's own.
#include <exception>
#include <string>

#include <proctor/fail.hpp>
#include <proctor/fixture.hpp>
#include <proctor/skip.hpp>

#include "platform/backtrace.hpp"
#include "platform/thread.hpp"
#include "run/call_test_body.hpp"
#include "run/current_test.hpp"
#include "run/failure_report.hpp"

namespace proctor::detail {
namespace {

std::string fixture_text(const FixtureSteps& steps, std::string_view what) {
    return "the fixture `" + platform::demangle(steps.type->name()) + "` " + std::string(what) + ": ";
}

// Failures the fixture's checks recorded since `first` say where they came from.
void label_recorded_failures(TestContext* test, std::size_t first, const std::string& prefix) {
    if (test != nullptr) test->prefix_failures_from(first, prefix);
}

// The text of the stop or exception being handled; a skip's reason is named
// as such (a destructor cannot skip a test that has already run).
std::string caught_text() {
    try {
        throw;
    } catch (const TestSkipped& skipped) {
        std::string text = "proctor::skip() was called";
        if (!skipped.reason().empty()) text += " (its reason: " + skipped.reason() + ")";
        return text;
    } catch (...) {
    }
    return failure_report_message(caught_exception_payload());
}

// Stops the test: the constructor's stop or exception, with its origin told.
[[noreturn]] void stop_unbuilt(const FixtureSteps& steps) {
    std::string message = fixture_text(steps, "could not be built") + caught_text();
    write_failure_report(message, steps.where);
    throw TestFailure(std::move(message), steps.where);
}

// Destroys the fixture. A destructor's stop or exception becomes one of the
// test's failures, so that whatever ended the body is still reported too.
PROCTOR_CATCHES_THREAD_ENDING void destroy_fixture(const FixtureSteps& steps, void* fixture, TestContext* test) {
    const std::string prefix = fixture_text(steps, "failed while being destroyed");
    const std::size_t first = test != nullptr ? test->failure_count() : 0;
    try {
        steps.destroy(fixture);
    } catch (const platform::ThreadEndingUnwind&) {
        label_recorded_failures(test, first, prefix);
        throw;
    } catch (...) {
        label_recorded_failures(test, first, prefix);
        std::string message = prefix + caught_text();
        write_failure_report(message, steps.where);
        if (test == nullptr) throw TestFailure(std::move(message), steps.where);
        test->record_failure(std::move(message));
        return;
    }
    label_recorded_failures(test, first, prefix);
}

}  // namespace

PROCTOR_CATCHES_THREAD_ENDING int run_with_fixture(const FixtureSteps& steps, void* body) {
    TestContext* const test = current_test();
    const std::size_t first = test != nullptr ? test->failure_count() : 0;
    void* fixture = nullptr;
    try {
        fixture = steps.build();
    } catch (const platform::ThreadEndingUnwind&) {
        throw;
    } catch (const TestSkipped&) {
        throw;
    } catch (...) {
        stop_unbuilt(steps);
    }
    // A check that failed in the constructor did not stop it: the body runs.
    label_recorded_failures(test, first, fixture_text(steps, "failed while being built"));

    int code = 0;
    std::exception_ptr body_stop;
    try {
        code = steps.run(fixture, body);
    } catch (const platform::ThreadEndingUnwind&) {
        destroy_fixture(steps, fixture, test);
        throw;
    } catch (...) {
        body_stop = std::current_exception();
    }
    destroy_fixture(steps, fixture, test);
    if (body_stop) std::rethrow_exception(body_stop);
    return code;
}

}  // namespace proctor::detail
