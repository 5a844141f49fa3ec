#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <proctor/cleanup_on_interrupt.hpp>

namespace intake {

// Cleans up one resource that this process creates outside itself (a
// directory, a child process) should the process be interrupted while the
// resource exists. Made before the resource is created: an interrupt that
// arrives during the creation waits until the creation has succeeded
// (publish) or failed (cancel, or the end of this object without publish), so
// nothing created escapes the cleanup. In between, the creating thread must
// not create or cancel other registrations: during an interrupt that would
// wait for the end, and the end would wait for the creation.
template <typename Resource>
class InterruptCleanup {
public:
    explicit InterruptCleanup(std::function<void(const Resource&)> action)
        : state_(std::make_shared<State>()),
          registration_([state = state_, action = std::move(action)] {
              std::unique_lock guard(state->lock);
              state->settled_change.wait(guard, [&] { return state->settled; });
              if (state->resource) action(*state->resource);
              state->resource.reset();
          }) {}

    InterruptCleanup(InterruptCleanup&& other) noexcept = default;
    InterruptCleanup& operator=(InterruptCleanup&&) = delete;
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;
    ~InterruptCleanup() { cancel(); }

    // The resource exists now: an interrupt cleans it up. Does nothing after cancel() or release().
    void publish(Resource resource) {
        settle([&](bool settled, std::optional<Resource>& held) {
            if (!settled) held = std::move(resource);
        });
    }

    // The owner takes the cleanup back (or the creation failed). Once this
    // returns the action is not running and never will; while the process is
    // being interrupted this waits for the end instead.
    void cancel() noexcept {
        settle([](bool, std::optional<Resource>&) {});
        registration_.cancel();
    }

    // Cleans up the owner's way instead: `own` runs with the resource (if it
    // was created) while the interrupt's action cannot run, which is then
    // cancelled. An interrupt meanwhile waits for `own` and then does nothing
    // more to the resource.
    template <typename Own>
    void release(Own&& own) {
        settle([&](bool, std::optional<Resource>& held) {
            if (held) own(*held);
            held.reset();
        });
        registration_.cancel();
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable settled_change;
        bool settled = false;
        std::optional<Resource> resource;
    };

    // Calls `change` with whether the creation was settled before and the
    // resource, under the lock that the action holds while it runs; settles it.
    template <typename Change>
    void settle(Change&& change) {
        if (!state_) return;
        {
            const std::lock_guard guard(state_->lock);
            change(state_->settled, state_->resource);
            state_->settled = true;
        }
        state_->settled_change.notify_all();
    }

    std::shared_ptr<State> state_;
    proctor::CleanupOnInterrupt registration_;
};

}  // namespace intake
