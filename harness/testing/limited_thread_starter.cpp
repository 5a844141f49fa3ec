/*
 * Wraps platform::start_thread in a starter that reserves a slot in a shared ThreadLimit before
 * each start. The slot is given back when the thread's body ends, or when the start fails.
 */
#include "testing/limited_thread_starter.hpp"

#include <string>
#include <utility>

namespace proctor::testing {

ThreadStarter limited_thread_starter(std::shared_ptr<ThreadLimit> limit) {
    return [limit](const std::string& name, std::size_t stack_size,
                   std::function<void()> body) -> platform::ThreadStartResult {
        // fetch_add reserves the slot before checking, so two racing starts cannot both see room.
        // With a limit of 2 and 2 running, it answers 2, the slot is returned and the start is
        // refused.
        if (limit->running.fetch_add(1) >= limit->limit) {
            --limit->running;
            ++limit->refusals;
            if (limit->on_refusal != nullptr) limit->on_refusal();
            return platform::ThreadStartError{true, "Resource temporarily unavailable (os error 11)"};
        }
        // The thread captures limit, which keeps the shared ThreadLimit alive until the body is
        // done.
        auto started = platform::start_thread(name, stack_size, [limit, body = std::move(body)] {
            // Also when the body ends its thread by unwinding it.
            struct Leaving {
                ThreadLimit& limit;
                ~Leaving() { --limit.running; }
            } leaving{*limit};
            body();
        });
        if (!started) --limit->running;
        return started;
    };
}

}  // namespace proctor::testing
