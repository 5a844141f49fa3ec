#pragma once

namespace proctor::platform {

// Registers `on_exit` to run when any thread calls exit() and `on_quick_exit`
// when one calls quick_exit() (where the C runtime has it), before every
// function registered earlier. Functions cannot be unregistered, so each
// decides when it runs whether it has anything to do. _exit() and _Exit()
// run neither.
void call_at_process_exit(void (*on_exit)(), void (*on_quick_exit)());

}  // namespace proctor::platform
