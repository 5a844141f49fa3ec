#pragma once

#include <functional>
#include <thread>

namespace intake {

// A thread that a tool run starts for one of its pipes. Destroying one that
// was neither joined nor detached joins it.
class HelperThread {
public:
    explicit HelperThread(std::thread thread) : thread_(std::move(thread)) {}
    HelperThread(HelperThread&&) noexcept = default;
    HelperThread& operator=(HelperThread&&) = delete;
    ~HelperThread() {
        if (thread_.joinable()) thread_.join();
    }

    void join() { thread_.join(); }
    void detach() { thread_.detach(); }

private:
    std::thread thread_;
};

// The one place where the pipe threads are started. Throws std::system_error
// when the operating system refuses a thread.
HelperThread start_helper_thread(std::function<void()> body);

}  // namespace intake
