#pragma once

// What the thread layer asks of each OS beside the pthread calls themselves.

#include <cstddef>
#include <string>

#include <proctor_shared/result.hpp>

namespace proctor::platform {

// Gives the calling thread `name`, as far as the OS keeps one.
void name_current_thread(const std::string& name);

// `requested` rounded to a stack size the OS accepts, never below it, or the
// reason why no thread can have that stack.
Result<std::size_t, std::string> usable_stack_size(std::size_t requested);

// Makes sure that a thread of the process that ends without returning (and has
// left an end action) is not its last one. On Windows the last thread's end
// ends the process with the thread's status and runs no end action, so a
// thread that waits forever is started; POSIX needs nothing. Called once,
// before the first action is left.
void keep_thread_end_actions_running();

}  // namespace proctor::platform
