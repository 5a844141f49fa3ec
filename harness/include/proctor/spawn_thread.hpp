#pragma once

#include <proctor/required_standard.hpp>

#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

namespace proctor {
namespace detail {

// What a thread started through spawn_thread takes over from the thread that
// started it: where its output goes while the harness captures output.
class SpawnedThreadContext {
public:
    // Taken on the starting thread, before the new thread runs.
    static SpawnedThreadContext of_calling_thread();

    // Calls `body(argument)` on the calling thread within this context.
    void run(void (*body)(void*), void* argument) const;

private:
    std::shared_ptr<void> capture_;
};

}  // namespace detail

// Starts a thread that runs `function`. While the harness captures output, the
// new thread's output goes to the same buffer as the output of the thread that
// started it, so a test's helper threads show up in the test's output.
template <class Function>
std::thread spawn_thread(Function&& function) {
    using Body = std::decay_t<Function>;
    return std::thread([context = detail::SpawnedThreadContext::of_calling_thread(),
                        body = Body(std::forward<Function>(function))]() mutable {
        context.run([](void* argument) { std::move(*static_cast<Body*>(argument))(); }, &body);
    });
}

}  // namespace proctor
