/*
 * Turns the public ExecutionHooks options into internal RunHooks and runs the registry with them.
 * Thread starts can be left alone, always refused, or counted against a ThreadLimit. An allocation
 * failure can also be thrown from the hook that runs after the test body.
 */
#include <proctor/testing/execution_hooks.hpp>

#include <memory>
#include <new>

#include "run/run_hooks.hpp"
#include "testing/limited_thread_starter.hpp"

namespace proctor::testing {
namespace {

platform::ThreadStartResult refuse_start(bool limit) {
    return platform::ThreadStartError{
        limit, limit ? "Resource temporarily unavailable (os error 11)" : "Operation not permitted (os error 1)"};
}

}  // namespace

void run_registry_with_hooks(TestRegistry registry, const ExecutionHooks& hooks) {
    RunHooks run_hooks;
    run_hooks.long_running_warning = hooks.long_running_warning;
    switch (hooks.thread_starts) {
    case ThreadStarts::normal: break;
    case ThreadStarts::refused_for_limit:
    case ThreadStarts::refused_otherwise:
        // The lambda captures only whether the refusal is for a limit, and it returns the same
        // error whatever name, size or body it is given.
        run_hooks.start_thread = [limit = hooks.thread_starts == ThreadStarts::refused_for_limit](
                                     const std::string&, std::size_t,
                                     std::function<void()>) { return refuse_start(limit); };
        break;
    case ThreadStarts::limited:
        run_hooks.start_thread = limited_thread_starter(
            std::make_shared<ThreadLimit>(hooks.thread_limit, hooks.on_refused_start));
        break;
    }
    // Throwing std::bad_alloc here simulates memory running out once a test body has finished.
    if (hooks.allocation_fails_after_body) run_hooks.after_test_body = [] { throw std::bad_alloc(); };
    proctor::run_registry_with_hooks(registry, run_hooks);
}

}  // namespace proctor::testing
