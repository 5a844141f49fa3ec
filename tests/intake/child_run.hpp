#pragma once

#include <optional>
#include <string>

#include "intake/child_process.hpp"
#include "intake/exit_status.hpp"
#include "intake/system_error.hpp"

namespace intake {

// The result of one run of a child: how it ended and everything it wrote.
struct ToolOutput {
    ExitStatus status;
    std::string stdout_bytes;
    std::string stderr_bytes;
};

// Starts the child, writes `stdin_bytes` (when given) to its standard input
// from one thread while two more read its outputs, then waits for the child.
// Without stdin bytes the child's input ends as the wait begins. Bytes the
// child does not read are dropped without error. Returns the error that
// prevented the start or the wait.
SystemResult<ToolOutput> run_to_completion(const ChildLaunch& launch, const std::optional<std::string>& stdin_bytes);

}  // namespace intake
