#include "run/current_test.hpp"

#include <atomic>

#include "run/running_test_link.hpp"

namespace proctor {
namespace {

// Checks reach the tests through this link from the start of the program.
// Installed here, where the test of each thread is kept: whatever runs a test
// links this file, and the link with it.
[[maybe_unused]] const bool link_installed = (install_test_link(running_test_link()), true);

// The innermost TestScope of this thread. A plain pointer: a thread_local with
// a destructor is unsafe with MinGW-w64, which runs such destructors after it
// has freed the thread's storage for them.
thread_local const TestScope* innermost_scope = nullptr;
std::atomic<bool> inheritance_on{false};

}  // namespace

TestContext* current_test() { return innermost_scope != nullptr ? innermost_scope->test().get() : nullptr; }

CaptureBuffer* current_capture() {
    if (innermost_scope == nullptr || !innermost_scope->captures_output()) return nullptr;
    return &innermost_scope->test()->output();
}

TestScope::TestScope(std::shared_ptr<TestContext> test, bool capture_output)
    : test_(std::move(test)), capture_output_(capture_output), previous_(innermost_scope) {
    innermost_scope = this;
}

TestScope::~TestScope() { innermost_scope = previous_; }

void set_capture_inheritance(bool on) { inheritance_on.store(on, std::memory_order_relaxed); }

InheritedTest test_to_inherit() {
    if (innermost_scope == nullptr) return {};
    return InheritedTest{innermost_scope->test(),
                         innermost_scope->captures_output() && inheritance_on.load(std::memory_order_relaxed)};
}

}  // namespace proctor
