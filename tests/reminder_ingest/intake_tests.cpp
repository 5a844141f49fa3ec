/*
 * Runs three end-to-end checks of the tock tool's new-alarm command, each in a fresh sandbox home.
 * A body read from stdin and one read through --message-file must both be scheduled, while a
 * positional body shaped like a path that a Windows POSIX shell rewrote must be rejected. Each
 * step that can fail stops with its own location from stops, so a failure names the step. Success
 * is judged from the exit status and from marker words on stderr.
 */
#include "reminder_ingest/intake_tests.hpp"

#include <string>
#include <string_view>

#include <proctor/proctor.hpp>
#include <proctor_shared/utf8.hpp>

#include "intake/sandbox_home.hpp"
#include "reminder_ingest/expect.hpp"
#include "reminder_ingest/stop_locations.hpp"
#include "reminder_ingest/tool_fixture.hpp"

namespace reminder_ingest {
namespace {

// Prefix of a launch failure's message, followed by the SystemError's rendering.
constexpr std::string_view spawn_message = "spawn tock";
constexpr std::string_view scheduled_marker = "NEW-ALARM-SCHEDULED";
// Either this or the invalid marker is accepted as the rejection diagnostic.
constexpr std::string_view mangled_marker = "MSYS-mangled";
constexpr std::string_view invalid_marker = "NEW-ALARM-INVALID";

// The body as a POSIX shell on Windows hands it over after rewriting a leading
// "/" into its installation prefix.
constexpr std::string_view mangled_body = "C:/Program Files/Git/wfx-plan-phase 19";

bool contains(const std::string& text, std::string_view marker) { return text.find(marker) != std::string::npos; }

}  // namespace

void stdin_body_accepted() {
    const intake::SandboxHome home = unwrap(intake::SandboxHome::create(), stops::stdin_body::sandbox);
    const intake::ToolOutput output = expect(sandboxed_tool_command(home.path())
                                                  .add_args({"new-alarm", "test-id", "+1h"})
                                                  .set_stdin("stdin reminder body")
                                                  .run_to_completion(),
                                              spawn_message, stops::stdin_body::spawn);
    // The streams are decoded lossily, so bytes that are not valid UTF-8 cannot prevent building
    // the failure messages.
    const std::string error_text = proctor::to_utf8_lossy(output.stderr_bytes);
    const std::string output_text = proctor::to_utf8_lossy(output.stdout_bytes);
    // A failed exit is reported with both streams, so the cause is visible.
    if (!output.status.success()) {
        proctor::fail("expected success; status=" + output.status.debug_rendering() + " stdout=" + output_text +
                          " stderr=" + error_text,
                      stops::stdin_body::success);
    }
    // The exit status alone is not enough: the scheduled marker on stderr shows that the alarm was
    // created.
    if (!contains(error_text, scheduled_marker)) {
        proctor::fail("expected scheduled status; stderr=" + error_text, stops::stdin_body::scheduled);
    }
}

void message_file_body_accepted() {
    const intake::SandboxHome home = unwrap(intake::SandboxHome::create(), stops::message_file_body::sandbox);
    const std::filesystem::path message_file = home.path() / "msg.txt";
    // The file is written before the run, and its path goes through the path overload of add_arg,
    // which converts it to UTF-8.
    unwrap(intake::write_file(message_file, "reminder from file\n"), stops::message_file_body::message_file);
    const intake::ToolOutput output = expect(sandboxed_tool_command(home.path())
                                                  .add_args({"new-alarm", "test-id", "+1h", "--message-file"})
                                                  .add_arg(message_file)
                                                  .run_to_completion(),
                                              spawn_message, stops::message_file_body::spawn);
    const std::string error_text = proctor::to_utf8_lossy(output.stderr_bytes);
    if (!output.status.success()) {
        proctor::fail("expected success; status=" + output.status.debug_rendering() + " stderr=" + error_text,
                      stops::message_file_body::success);
    }
    if (!contains(error_text, scheduled_marker)) {
        proctor::fail("expected scheduled status; stderr=" + error_text, stops::message_file_body::scheduled);
    }
}

void positional_mangled_body_rejected() {
    const intake::SandboxHome home = unwrap(intake::SandboxHome::create(), stops::positional_body::sandbox);
    // The -- ends option parsing, so the mangled text arrives as a positional body.
    const intake::ToolOutput output = expect(sandboxed_tool_command(home.path())
                                                  .add_args({"new-alarm", "test-id", "+1h", "--", mangled_body})
                                                  .run_to_completion(),
                                              spawn_message, stops::positional_body::spawn);
    const std::string error_text = proctor::to_utf8_lossy(output.stderr_bytes);
    // A child that a signal ended has no exit code 0, so it counts as a non-zero exit.
    if (output.status.success()) {
        proctor::fail("expected non-zero exit; stderr=" + error_text, stops::positional_body::non_zero_exit);
    }
    // Either marker counts as a rejection; with neither, the test stops at the rejection location.
    if (contains(error_text, mangled_marker) || contains(error_text, invalid_marker)) return;
    proctor::fail("expected rejection diagnostic; stderr=" + error_text, stops::positional_body::rejection);
}

}  // namespace reminder_ingest
