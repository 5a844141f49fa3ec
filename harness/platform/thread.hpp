#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <proctor/result.hpp>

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

// The numeric id the operating system gives the calling thread.
std::uint64_t current_thread_id();

// Number of processors the OS reports; 0 when it cannot tell.
std::size_t processor_count();

}  // namespace proctor::platform
