#include <proctor/testing/execution_hooks.hpp>

#include "run/run_hooks.hpp"

namespace proctor::testing {
namespace {

platform::ThreadStartResult refuse_start(ThreadStarts starts) {
    const bool limit = starts == ThreadStarts::refused_for_limit;
    return platform::ThreadStartError{
        limit, limit ? "Resource temporarily unavailable (os error 11)" : "Operation not permitted (os error 1)"};
}

}  // namespace

void run_registry_with_hooks(TestRegistry registry, const ExecutionHooks& hooks) {
    RunHooks run_hooks;
    run_hooks.long_running_warning = hooks.long_running_warning;
    if (hooks.thread_starts != ThreadStarts::normal) {
        run_hooks.start_thread = [starts = hooks.thread_starts](const std::string&, std::size_t,
                                                                std::function<void()>) { return refuse_start(starts); };
    }
    proctor::run_registry_with_hooks(registry, run_hooks);
}

}  // namespace proctor::testing
