#include <proctor/cleanup_on_interrupt.hpp>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/interrupt_signals.hpp"
#include "run/interrupt_response.hpp"
#include "run/run_in_progress.hpp"

namespace proctor {

// One link of the registry's list, in registration order.
struct CleanupOnInterrupt::Registration {
    std::function<void()> action;
    Registration* previous = nullptr;
    Registration* next = nullptr;
};

namespace {

// The registrations, oldest first. Once `interrupted` is set the list never
// changes again, so the interrupt's thread walks it without the lock.
struct Registry {
    std::mutex lock;
    CleanupOnInterrupt::Registration* last = nullptr;
    bool interrupted = false;
};

Registry& registry() {
    // Never destroyed: registrations may outlive static destruction on other threads.
    static Registry* const instance = new Registry;
    return *instance;
}

// From the moment the signal is taken, before the interrupt's thread has
// looked at the registry: what is registered then is what the actions clean up.
bool interrupt_begun(const Registry& all) { return all.interrupted || platform::interrupt_received(); }

// Set by the first clean-up, whatever asked for it; an interrupt during a
// hang's clean-up finds the actions already running and does not run them twice.
std::atomic<bool> cleanup_begun{false};

void run_cleanup_actions() noexcept {
    if (cleanup_begun.exchange(true)) return;
    Registry& all = registry();
    CleanupOnInterrupt::Registration* latest = nullptr;
    {
        const std::lock_guard guard(all.lock);
        all.interrupted = true;
        latest = all.last;
    }
    for (CleanupOnInterrupt::Registration* at = latest; at != nullptr; at = at->previous) {
        try {
            at->action();
        } catch (...) {
        }
    }
}

// The documents first: they are what a CI job keeps of the run.
void respond_to_interrupt(int signal) {
    RunInProgress::complete_for_interrupt(platform::interrupt_name(signal));
    run_cleanup_actions();
    platform::end_by_interrupt(signal);
}

}  // namespace

bool respond_to_interrupts() { return platform::watch_interrupts(respond_to_interrupt); }

void clean_up_as_on_interrupt() noexcept { run_cleanup_actions(); }

CleanupOnInterrupt::CleanupOnInterrupt(std::function<void()> action) {
    if (!action) return;
    // Without a watcher an interrupt ends the process at once, as it always did.
    (void)platform::watch_interrupts(respond_to_interrupt);
    auto* const added = new Registration{std::move(action)};
    Registry& all = registry();
    std::unique_lock guard(all.lock);
    if (interrupt_begun(all)) {
        guard.unlock();
        wait_for_the_end();
    }
    added->previous = all.last;
    if (all.last != nullptr) all.last->next = added;
    all.last = added;
    registration_ = added;
}

CleanupOnInterrupt::~CleanupOnInterrupt() { cancel(); }

CleanupOnInterrupt::CleanupOnInterrupt(CleanupOnInterrupt&& other) noexcept
    : registration_(std::exchange(other.registration_, nullptr)) {}

CleanupOnInterrupt& CleanupOnInterrupt::operator=(CleanupOnInterrupt&& other) noexcept {
    if (this != &other) {
        cancel();
        registration_ = std::exchange(other.registration_, nullptr);
    }
    return *this;
}

void CleanupOnInterrupt::cancel() noexcept {
    if (registration_ == nullptr) return;
    Registration* const removed = std::exchange(registration_, nullptr);
    Registry& all = registry();
    {
        std::unique_lock guard(all.lock);
        if (interrupt_begun(all)) {
            guard.unlock();
            wait_for_the_end();
        }
        if (removed->previous != nullptr) removed->previous->next = removed->next;
        (removed->next != nullptr ? removed->next->previous : all.last) = removed->previous;
    }
    // The action's own state goes outside the lock: it may do anything on destruction.
    delete removed;
}

}  // namespace proctor
