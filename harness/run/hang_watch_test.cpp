#include "run/hang_watch.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace proctor {
namespace {

// What the watch reported, waited for as a state rather than a time.
struct HangSeen {
    std::mutex lock;
    std::condition_variable seen;
    const TestContext* test = nullptr;
    int calls = 0;
};

// The test that started first has ended: the one reported is the oldest still running.
TEST(HangWatch, ReportsTheOldestTestStillRunningOnce) {
    const auto seen = std::make_shared<HangSeen>();
    alignas(8) const char first = 0;
    alignas(8) const char second = 0;
    alignas(8) const char third = 0;
    const auto* const a = reinterpret_cast<const TestContext*>(&first);
    const auto* const b = reinterpret_cast<const TestContext*>(&second);
    const auto* const c = reinterpret_cast<const TestContext*>(&third);
    HangWatch watch(std::chrono::seconds(1), [seen](const TestContext* hung) {
        const std::lock_guard guard(seen->lock);
        seen->test = hung;
        ++seen->calls;
        seen->seen.notify_all();
    });
    watch.test_started(a);
    watch.test_started(b);
    watch.test_started(c);
    watch.test_ended(a);
    std::unique_lock guard(seen->lock);
    seen->seen.wait(guard, [&] { return seen->calls != 0; });
    EXPECT_EQ(seen->test, b);
    EXPECT_EQ(seen->calls, 1);
}

}  // namespace
}  // namespace proctor
