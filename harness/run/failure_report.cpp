/*
 * Builds and writes the panic-style failure reports: a header naming the calling thread by its
 * harness name and id, the message, then either a backtrace or a note. The thread name is a
 * per-thread view set by set_current_thread_name. A process-wide flag marks whether any report has
 * been formatted yet, and the backtrace setting is read from the environment once and cached.
 */
#include "run/failure_report.hpp"

#include <atomic>
#include <iostream>

#include "core/environment_names.hpp"
#include "platform/backtrace.hpp"
#include "platform/process.hpp"
#include "platform/thread.hpp"
#include "run/current_test.hpp"
#include "run/source_place.hpp"

namespace proctor {
namespace {

// A view, not a string: no thread_local here has a destructor (see current_test.cpp).
thread_local std::string_view thread_name = "<unnamed>";
// format_failure_report exchanges this on every call, so exactly one report per process sees
// itself as first, whether or not backtraces are on.
std::atomic<bool> first_report_written{false};

bool backtraces_enabled() {
    static const bool enabled = [] {
        const auto value = platform::ProcessEnvironment{}.get(env::backtrace);
        // Unset or "0" turns backtraces off; any other value, even an empty one, turns them on.
        return value.has_value() && *value != "0";
    }();
    return enabled;
}

}  // namespace

std::string_view current_thread_name() { return thread_name; }
void set_current_thread_name(std::string_view name) { thread_name = name; }

std::string format_failure_report(std::string_view message, const SourceLocation& where) {
    std::string report = "\nthread '" + std::string(thread_name) + "' (" +
                         std::to_string(platform::current_thread_id()) + ") panicked at " +
                         source_place(where.file, where.line, where.column) + ":\n";
    report.append(message);
    report.push_back('\n');
    // The exchange comes before the backtrace check, so the flag is set even when a backtrace
    // replaces the note.
    const bool first = !first_report_written.exchange(true);
    if (backtraces_enabled()) {
        report += platform::capture_backtrace();
    } else if (first) {
        report += "note: run with `" + std::string(env::backtrace) +
                  "=1` environment variable to display a backtrace\n";
    }
    return report;
}

void write_failure_report(std::string_view message, const SourceLocation& where) {
    if (const TestContext* test = current_test(); test != nullptr && test->ended()) return;
    const std::string report = format_failure_report(message, where);
    // One write, so that reports of threads failing at once do not interleave.
    std::cerr.write(report.data(), static_cast<std::streamsize>(report.size()));
    std::cerr.flush();
}

}  // namespace proctor
