#pragma once

#include <memory>

#include "run/capture_buffer.hpp"
#include "run/test_context.hpp"

namespace proctor {

// The test the calling thread works for, or null when it works for none (the
// coordinating thread between tests, threads the harness does not know).
TestContext* current_test();

// The buffer the calling thread's output goes to, or null when it goes to the console.
CaptureBuffer* current_capture();

// Makes `test` the calling thread's test until the scope ends (none when it is
// null), its output going to the test's buffer when `capture_output` is set and
// to the console otherwise, then restores what was there before. Scopes of a
// thread nest: each lives on that thread's stack.
class TestScope {
public:
    TestScope(std::shared_ptr<TestContext> test, bool capture_output);
    ~TestScope();
    TestScope(const TestScope&) = delete;
    TestScope& operator=(const TestScope&) = delete;

    const std::shared_ptr<TestContext>& test() const { return test_; }
    bool captures_output() const { return capture_output_ && test_ != nullptr; }

private:
    std::shared_ptr<TestContext> test_;
    bool capture_output_;
    const TestScope* previous_;
};

// While on, threads started through spawn_thread capture into the buffer of
// the thread that started them. The run turns it on when capture is on.
void set_capture_inheritance(bool on);

// What a thread started through spawn_thread takes over from the calling
// thread: always its test, and its capture only while inheritance is on.
struct InheritedTest {
    std::shared_ptr<TestContext> test;
    bool capture_output = false;
};
InheritedTest test_to_inherit();

}  // namespace proctor
