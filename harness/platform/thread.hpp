#pragma once

#include <cstddef>
#include <cstdint>
#include <cxxabi.h>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <proctor_shared/result.hpp>

namespace proctor::platform {

// Why the operating system would not start a thread.
struct ThreadStartError {
    bool limit_reached = false;  // the OS refused for a resource limit (EAGAIN, WSAEWOULDBLOCK)
    std::string text;
};

// A started OS thread that must be joined or detached before it is destroyed.
class NativeThread {
public:
    struct State;

    NativeThread();
    explicit NativeThread(std::unique_ptr<State> state);
    NativeThread(NativeThread&&) noexcept;
    NativeThread& operator=(NativeThread&&) noexcept;
    ~NativeThread();

    bool joinable() const { return state_ != nullptr; }
    // Waits for the thread to end; answers whether its body ended by an
    // exception (which the thread catches so that the process goes on).
    bool join();
    void detach();

private:
    std::unique_ptr<State> state_;
};

using ThreadStartResult = Result<NativeThread, ThreadStartError>;

// Starts `body` on a new thread with the given stack size. The OS name of the
// thread is set to `name` as far as the platform allows (Linux keeps 15 bytes).
ThreadStartResult start_thread(const std::string& name, std::size_t stack_size, std::function<void()> body);

// The unwinding that ends a thread before its function returns (pthread_exit,
// a cancellation). It passes through catch (...) handlers, and one that ends
// without rethrowing it ends the process. Every handler that can see a test's
// unwinding catches it by name first and rethrows it:
//     catch (const platform::ThreadEndingUnwind&) { throw; }
// Windows threads end without unwinding (see set_thread_end_action).
#if defined(__GLIBCXX__)
using ThreadEndingUnwind = abi::__forced_unwind;
#else
struct ThreadEndingUnwind {
    ThreadEndingUnwind() = delete;  // never thrown where the library unwinds no ending thread
};
#endif

// Marks a function with such a handler: the unwinding carries no exception
// object, so UndefinedBehaviorSanitizer's check that the handler's reference is
// not null would fire on every thread that ends early.
#if defined(__GNUC__)
#define PROCTOR_CATCHES_THREAD_ENDING __attribute__((no_sanitize("null")))
#else
#define PROCTOR_CATCHES_THREAD_ENDING
#endif

// The call that ends a thread early, as reports name it.
#ifdef _WIN32
inline constexpr std::string_view thread_end_call = "ExitThread()";
#else
inline constexpr std::string_view thread_end_call = "pthread_exit()";
#endif

// What a thread leaves to be done when it ends without having withdrawn it.
class ThreadEndAction {
public:
    // Runs on the ending thread once its stack has unwound (or been dropped);
    // disposes of the action itself when it must.
    virtual void on_thread_end() noexcept = 0;

protected:
    ~ThreadEndAction() = default;
};

// Leaves `action` to be run when the calling thread ends, however it ends: its
// function returns, it unwinds by pthread_exit or a cancellation, or, on
// Windows, it calls pthread_exit or ExitThread, which end it without unwinding.
// Replaces the action left before. The action must live until it runs or is
// withdrawn. Throws std::system_error when the system cannot keep it.
void set_thread_end_action(ThreadEndAction& action);
void withdraw_thread_end_action() noexcept;

// The numeric id the operating system gives the calling thread.
std::uint64_t current_thread_id();

// Number of processors the OS reports; 0 when it cannot tell.
std::size_t processor_count();

}  // namespace proctor::platform
