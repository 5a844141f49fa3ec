#pragma once

#include <string_view>

namespace proctor::platform {

// What is ending the process: a fatal signal, or on Windows an unhandled
// structured exception (or abort()).
struct FatalSignal {
    // "signal SIGSEGV (segmentation fault)", "exception 0xC0000005 (access violation)"
    std::string_view description;
};

// Called on the thread that received the signal, in a signal handler (on
// Windows in an unhandled-exception filter): it may only do what is safe
// there (no allocation, no lock another thread may hold, no exception).
using FatalSignalCallback = void (*)(const FatalSignal& signal) noexcept;

// From now on a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT; on
// Windows an unhandled structured exception or abort()) first calls
// `callback`, then ends the process as it would have ended without it: by the
// signal's default action, on Windows with the exception code (3 for abort()).
// Calls do not nest: a second install replaces the callback.
void install_fatal_signal_callback(FatalSignalCallback callback);

// Puts back what was in place before install_fatal_signal_callback.
void remove_fatal_signal_callback();

// Room for the callback to run on the calling thread after that thread has
// overflowed its stack: an alternate signal stack (on Windows a stack
// guarantee) for as long as the object lives. One per thread, created on it.
class ThreadCrashStack {
public:
    ThreadCrashStack();
    ~ThreadCrashStack();
    ThreadCrashStack(const ThreadCrashStack&) = delete;
    ThreadCrashStack& operator=(const ThreadCrashStack&) = delete;

private:
    void* stack_ = nullptr;
    bool installed_ = false;
};

}  // namespace proctor::platform
