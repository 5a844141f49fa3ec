/*
 * Registers both hooks directly with the C library's atexit and at_quick_exit.
 */
#include "platform/exit_hooks.hpp"

#include <cstdlib>

namespace proctor::platform {

void call_at_process_exit(void (*on_exit)(), void (*on_quick_exit)()) {
    std::atexit(on_exit);
    std::at_quick_exit(on_quick_exit);
}

}  // namespace proctor::platform
