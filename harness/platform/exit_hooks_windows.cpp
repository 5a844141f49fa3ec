#include "platform/exit_hooks.hpp"

#include <cstdlib>

namespace proctor::platform {

// The C runtime of MinGW-w64 built on msvcrt has no quick_exit(), so nothing
// can call it there; the UCRT has it (stdlib.h declares it under _UCRT).
void call_at_process_exit(void (*on_exit)(), [[maybe_unused]] void (*on_quick_exit)()) {
    std::atexit(on_exit);
#ifdef _UCRT
    ::at_quick_exit(on_quick_exit);
#endif
}

}  // namespace proctor::platform
