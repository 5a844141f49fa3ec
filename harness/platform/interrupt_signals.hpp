#pragma once

#include <chrono>
#include <string_view>

namespace proctor::platform {

// How long the clean-up of a watched interrupt may take before the process
// ends by the interrupt anyway.
inline constexpr std::chrono::seconds interrupt_cleanup_limit{5};

// The request to stop that ended the wait: a POSIX signal number (SIGINT,
// SIGTERM, SIGHUP); on Windows SIGINT for Ctrl-C, SIGBREAK for Ctrl-Break and
// 1 (no C runtime signal there) when the console is closed.
using InterruptCallback = void (*)(int signal);

// From now on SIGINT, SIGTERM and SIGHUP (on Windows Ctrl-C, Ctrl-Break and
// closing the console) no longer
// end the process at once: the first one calls `callback` on a thread of its
// own, in normal thread context (it may allocate, lock and wait), and the
// callback is expected to end the process with end_by_interrupt. Later
// requests while it runs are passed over, so that the clean-up is not cut
// short (GNU timeout, for one, sends SIGTERM to the program and then to its
// process group); instead the clean-up is bounded: interrupt_cleanup_limit
// after the first request the process ends by it, whatever the callback is
// doing. (Should no thread be left to keep that time, a later request ends
// the process at once, as before the watch.) A signal that the process ignores, or
// handles itself, when this is called is left as it is; children that the
// process starts get the default action for both signals as before (a caught
// signal is reset when a program is started). A child made with fork() that
// does not start another program ends by the signal as it would have.
// Installs once: later calls do nothing and answer true. Answers false when
// watching could not start (no thread or no pipe); then the signals keep their
// default action and a later call tries again.
bool watch_interrupts(InterruptCallback callback);

// The request's name as a user knows it: "SIGTERM", "SIGINT", "SIGHUP"; on
// Windows "Ctrl-C", "Ctrl-Break", "console close".
std::string_view interrupt_name(int signal) noexcept;

// Whether a watched request to stop has arrived. Set before the callback is
// called, at the moment the signal is taken; safe in a signal handler.
bool interrupt_received() noexcept;

// Ends the process as `signal` would have ended it without the watch: POSIX
// puts back the default action and raises the signal again, so that the
// parent sees the signal; Windows ends with STATUS_CONTROL_C_EXIT, as the
// console's own handling of Ctrl-C and Ctrl-Break does. Runs no exit handler.
[[noreturn]] void end_by_interrupt(int signal);

}  // namespace proctor::platform
