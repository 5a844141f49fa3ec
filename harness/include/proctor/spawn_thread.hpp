#pragma once

#include <proctor/required_standard.hpp>

#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace proctor {
namespace detail {

// What a thread started through spawn_thread takes over from the thread that
// started it: the test it works for (whose checks it records into), the text
// of the contexts alive on it (see context.hpp) and, while the harness
// captures output, where its output goes.
class SpawnedThreadContext {
public:
    // Taken on the starting thread, before the new thread runs.
    static SpawnedThreadContext of_calling_thread();

    // Calls `body(argument)` on the calling thread within this context. When
    // there is a test, a failure or exception that ends `body` becomes one of
    // the test's failures, and the thread ends normally.
    void run(void (*body)(void*), void* argument) const;

private:
    std::shared_ptr<void> test_;
    std::string context_lines_;
    bool capture_output_ = false;
};

}  // namespace detail

// Starts a thread that runs `function`. The new thread works for the same test
// as the thread that started it: failures its checks record belong to that
// test, and while the harness captures output, its output goes to the same
// buffer, so a test's helper threads show up in the test's output. Its
// failures show the contexts that were alive on the starting thread when it
// started (as they read then), then its own. A stop
// (fail, require_*) or an exception that ends `function` fails that test like
// a recorded check and ends the thread normally; after the test has ended, it
// can no longer change the test's result and is written to standard error,
// naming the test. Started outside any test, the thread is a plain std::thread.
template <class Function>
std::thread spawn_thread(Function&& function) {
    using Body = std::decay_t<Function>;
    return std::thread([context = detail::SpawnedThreadContext::of_calling_thread(),
                        body = Body(std::forward<Function>(function))]() mutable {
        context.run([](void* argument) { std::move(*static_cast<Body*>(argument))(); }, &body);
    });
}

}  // namespace proctor
