#pragma once

namespace proctor {

// Turns the interrupt watch on for a run whose documents (log, JUnit file,
// machine-read report) an interrupt must complete: from now on SIGINT, SIGTERM
// and SIGHUP (on Windows Ctrl-C, Ctrl-Break, closing the console) complete
// them, run the CleanupOnInterrupt actions, and end the process by the
// request. A request the process ignored when the watch began stays ignored.
// Answers false when the watch could not start (the requests keep their
// default action).
bool respond_to_interrupts();

// Runs every CleanupOnInterrupt action once, latest registered first, as an
// interrupt would; registrations made or cancelled from now on wait for the
// process to end. For an ending that is not an interrupt (the hang limit).
void clean_up_as_on_interrupt() noexcept;

}  // namespace proctor
