/*
 * Checks the thread layer through its public calls: start_thread naming the OS thread, refusing an
 * impossible stack and reporting through join whether the body threw, end actions running when a
 * thread ends early or not at all once withdrawn, and, alongside, backtrace capture and exception
 * type names. Each thread test joins its thread before asserting, so whatever the body wrote is
 * read only after the thread has finished.
 */
#include "platform/thread.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <pthread.h>
#include <stdexcept>
#include <string>

#include "platform/backtrace.hpp"

namespace proctor::platform {

// Declared here so that the tests in the anonymous namespace can call it while its definition
// stays outside that namespace, further down.
std::string backtrace_from_a_named_function();

namespace {

// Windows names threads in full; thread_windows_test.cpp checks that.
#ifndef _WIN32
std::string start_and_read_os_name(const std::string& name) {
    // Captured by reference and written on the worker thread; the join below orders that write
    // before the read in the return.
    std::string seen;
    auto started = start_thread(name, 2 * 1024 * 1024, [&] {
        // Zero-filled, and 64 bytes is well above the 16 that Linux needs for a 15-byte name and
        // its terminator.
        std::array<char, 64> buffer{};
        pthread_getname_np(pthread_self(), buffer.data(), buffer.size());
        seen = buffer.data();
    });
    // value() relies on the start having succeeded; joining before returning makes `seen` final.
    started.value().join();
    return seen;
}

TEST(StartThread, NamesTheThreadAsFarAsTheSystemAllows) {
    EXPECT_EQ(start_and_read_os_name("short"), "short");
    // The 32-byte name keeps only its first 15 bytes, "a_name_longer_t", as the OS stores it.
    EXPECT_EQ(start_and_read_os_name("a_name_longer_than_fifteen_bytes"), "a_name_longer_t");
}
#endif

TEST(StartThread, JoinTellsWhetherTheBodyEndedByAnException) {
    auto returns = start_thread("returns", 0, [] {});
    EXPECT_FALSE(returns.value().join());
    // The exception is caught on the worker thread, so the process goes on and join answers true.
    auto throws = start_thread("throws", 0, [] { throw std::runtime_error("late"); });
    EXPECT_TRUE(throws.value().join());
}

// The counter is atomic because it is bumped on the ending thread and read on the test thread.
class CountingAction final : public ThreadEndAction {
public:
    void on_thread_end() noexcept override { ++runs; }
    std::atomic<int> runs{0};
};

// pthread_exit unwinds through the thread's own handlers (where the library
// unwinds it) before the action runs.
TEST(ThreadEndAction, RunsWhenTheThreadEndsUnlessWithdrawn) {
    // Both actions are locals that outlive their threads, since each thread is joined before the
    // test reads them.
    CountingAction left;
    CountingAction withdrawn;
    start_thread("ends early", 0, [&] {
        set_thread_end_action(left);
        // The body never returns; the action left just before must still run exactly once.
        pthread_exit(nullptr);
    }).value().join();
    start_thread("withdraws", 0, [&] {
        set_thread_end_action(withdrawn);
        // Withdrawn before the body returns, so the thread's normal end runs nothing.
        withdraw_thread_end_action();
    }).value().join();
    EXPECT_EQ(left.runs, 1);
    EXPECT_EQ(withdrawn.runs, 0);
}

TEST(StartThread, AnImpossibleStackIsRefused) {
    // Half the address space cannot be given to one stack, so the start fails with a non-empty
    // reason.
    auto refused = start_thread("huge", SIZE_MAX / 2, [] {});
    ASSERT_FALSE(refused.ok());
    EXPECT_FALSE(refused.error().text.empty());
}

}  // namespace

// Outside the anonymous namespace: only functions with external linkage are exported by name.
[[gnu::noinline]] std::string backtrace_from_a_named_function() { return capture_backtrace(); }

namespace {

TEST(CaptureBacktrace, NamesTheCallingFunctions) {
    const std::string backtrace = backtrace_from_a_named_function();
    // rfind from position 0 tests a prefix: the text must open with the header and frame 0.
    EXPECT_EQ(backtrace.rfind("stack backtrace:\n   0: ", 0), 0u) << backtrace;
#ifdef _WIN32
    // No symbol table at run time: each frame shows its module and the offset in it.
    EXPECT_NE(backtrace.find(": <unknown> [Z:"), std::string::npos) << backtrace;
    EXPECT_NE(backtrace.find(".exe+0x"), std::string::npos) << backtrace;
#else
    EXPECT_NE(backtrace.find(": proctor::platform::backtrace_from_a_named_function"), std::string::npos) << backtrace;
#endif
}

TEST(ExceptionTypeName, NamesTheHandledExceptionAsWrittenInSource) {
    // Outside any handler there is no current exception, so the answer is the fallback "unknown".
    EXPECT_EQ(current_exception_type_name(), "unknown");
    try {
        throw 7;
    } catch (...) {
        EXPECT_EQ(current_exception_type_name(), "int");
    }
    try {
        throw std::runtime_error("x");
    } catch (...) {
        EXPECT_EQ(current_exception_type_name(), "std::runtime_error");
    }
}

}  // namespace
}  // namespace proctor::platform
