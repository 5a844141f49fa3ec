#pragma once

#include <proctor/required_standard.hpp>

#include <functional>

namespace proctor {

// An action to run if the process is interrupted while the object lives: by
// SIGINT or SIGTERM, on Windows by Ctrl-C or Ctrl-Break. For what a test
// leaves outside the process and that would outlive it: a child process to
// stop, a temporary directory to remove.
//
// The first interrupt stops the reporting of the run (a report line being
// written is finished; no later result is reported), runs every registered
// action once on a thread of the harness's own, the latest registered first,
// and then ends the process as the interrupt would have ended it (POSIX: by
// the signal; Windows: with STATUS_CONTROL_C_EXIT). Further interrupts while
// the actions run are passed over, so that they are not cut short; the
// actions have 5 seconds, after which the process ends by the interrupt
// whatever they are doing. Until the first object is
// created, interrupts keep their default action; a signal that the process
// ignores or handles itself is left alone.
//
// Once an interrupt has arrived the process is ending: a thread that creates
// or cancels a registration from then on waits for the end instead, so an
// action never runs on something its owner has released, and an owner never
// releases something an action is working on. (An owner that cancels and then
// cleans up itself may be cut short by an interrupt in between; to be safe
// from that, the action can take a lock of the owner's that the owner holds
// while it cleans up, and find nothing left to do.) Hence an action must not create or cancel
// registrations itself, nor wait for a thread that may be doing so. An
// exception that leaves an action is dropped and the next action runs.
//
// Register before creating what the action cleans up, and let the action learn
// (under a lock of its own) whether the thing exists yet: an interrupt that
// falls between the two otherwise finds nothing to clean up.
class CleanupOnInterrupt {
public:
    // Registers nothing.
    CleanupOnInterrupt() noexcept = default;
    // Registers `action`. An empty action registers nothing.
    explicit CleanupOnInterrupt(std::function<void()> action);
    // Cancels.
    ~CleanupOnInterrupt();
    CleanupOnInterrupt(CleanupOnInterrupt&& other) noexcept;
    CleanupOnInterrupt& operator=(CleanupOnInterrupt&& other) noexcept;
    CleanupOnInterrupt(const CleanupOnInterrupt&) = delete;
    CleanupOnInterrupt& operator=(const CleanupOnInterrupt&) = delete;

    // Removes the action: once this returns it is not running and never will.
    // Does nothing when nothing is registered.
    void cancel() noexcept;

    struct Registration;

private:
    Registration* registration_ = nullptr;
};

}  // namespace proctor
