/*
 * Runs `true` once through support::run_to_completion, reading this process's environment on the
 * first call and reusing it afterwards.
 */
#include "bench/small_child.hpp"

#include "support/child_run.hpp"
#include "support/host.hpp"

namespace bench {

bool run_small_child() {
    static const support::EnvironmentEntries environment = support::process_environment();
    const auto ran = support::run_to_completion(support::ChildLaunch{"true", {}, environment}, std::nullopt);
    return ran.ok() && ran.value().status.success();
}

}  // namespace bench
