#include <proctor/testing/execution_hooks.hpp>

#include <memory>
#include <new>

#include "run/run_hooks.hpp"

namespace proctor::testing {
namespace {

platform::ThreadStartResult refuse_start(bool limit) {
    return platform::ThreadStartError{
        limit, limit ? "Resource temporarily unavailable (os error 11)" : "Operation not permitted (os error 1)"};
}

// Starts threads while fewer than `limit` of them are started and not yet
// joined (or detached), as a system whose limit counts unjoined threads.
ThreadStarter limited_starter(std::size_t limit) {
    auto alive = std::make_shared<std::size_t>(0);  // the run starts and joins on one thread
    return [alive, limit](const std::string& name, std::size_t stack_size,
                          std::function<void()> body) -> platform::ThreadStartResult {
        if (*alive >= limit) return refuse_start(true);
        auto started = platform::start_thread(name, stack_size, std::move(body));
        if (!started) return started;
        ++*alive;
        started.value().call_on_release([alive] { --*alive; });
        return started;
    };
}

}  // namespace

void run_registry_with_hooks(TestRegistry registry, const ExecutionHooks& hooks) {
    RunHooks run_hooks;
    run_hooks.long_running_warning = hooks.long_running_warning;
    switch (hooks.thread_starts) {
    case ThreadStarts::normal: break;
    case ThreadStarts::refused_for_limit:
    case ThreadStarts::refused_otherwise:
        run_hooks.start_thread = [limit = hooks.thread_starts == ThreadStarts::refused_for_limit](
                                     const std::string&, std::size_t,
                                     std::function<void()>) { return refuse_start(limit); };
        break;
    case ThreadStarts::limited: run_hooks.start_thread = limited_starter(hooks.thread_limit); break;
    }
    if (hooks.allocation_fails_after_body) run_hooks.after_test_body = [] { throw std::bad_alloc(); };
    proctor::run_registry_with_hooks(registry, run_hooks);
}

}  // namespace proctor::testing
