#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace proctor {

class TestContext;

// A thread that keeps the start time of every running test and calls
// `on_hang` once, on that thread, with the test that has been running longer
// than the limit. Tests are told apart by their context's address, which is
// only compared, never read.
class HangWatch {
public:
    using OnHang = std::function<void(const TestContext* test)>;

    // Starts the watching thread; a process that cannot start one cannot keep
    // the limit, and the run stops with an error.
    HangWatch(std::chrono::seconds limit, OnHang on_hang);
    // Stops watching: a later hang is no longer reported. The thread ends on its own.
    ~HangWatch();
    HangWatch(const HangWatch&) = delete;
    HangWatch& operator=(const HangWatch&) = delete;

    void test_started(const TestContext* test);
    void test_ended(const TestContext* test);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace proctor
