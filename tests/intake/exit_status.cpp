/*
 * Renders an ExitStatus for test messages, marking signal numbers with "signal".
 */
#include "intake/exit_status.hpp"

namespace intake {

std::string ExitStatus::debug_rendering() const {
    const std::string inner = signalled_ ? "signal " + std::to_string(value_) : std::to_string(value_);
    return "ExitStatus(ExitStatus(" + inner + "))";
}

}  // namespace intake
