#include "platform/exit_hooks.hpp"

#include <cstdlib>

namespace proctor::platform {

// The MinGW-w64 C runtime (msvcrt) has no quick_exit(), so nothing can call it.
void call_at_process_exit(void (*on_exit)(), void (*)()) { std::atexit(on_exit); }

}  // namespace proctor::platform
