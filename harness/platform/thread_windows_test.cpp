#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <proctor_shared/utf16.hpp>

#include "platform/thread.hpp"
#include "testing/starting_line.hpp"

namespace proctor::platform {
namespace {

NativeThread start(const std::string& name, std::size_t stack_size, std::function<void()> body) {
    auto started = start_thread(name, stack_size, std::move(body));
    if (!started) ADD_FAILURE() << started.error().text;
    return std::move(started).value();
}

// Threads carry their full name, not a truncated one, where Windows can name them.
TEST(WindowsThread, CarriesItsFullNameAndReservesTheStackAskedFor) {
    using GetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    const auto get_description = reinterpret_cast<GetThreadDescriptionFunction>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));

    const std::string name = "a test name longer than fifteen bytes \xC3\xA9";
    constexpr std::size_t stack_size = 16 * 1024 * 1024;
    std::string seen_name;
    ULONG_PTR low = 0, high = 0;
    std::uint64_t worker_id = 0;
    NativeThread thread = start(name, stack_size, [&] {
        GetCurrentThreadStackLimits(&low, &high);
        worker_id = current_thread_id();
        // The thread names itself before its body runs.
        PWSTR description = nullptr;
        if (get_description != nullptr && SUCCEEDED(get_description(GetCurrentThread(), &description))) {
            seen_name = from_wide(description);
            LocalFree(description);
        }
    });
    thread.join();

    EXPECT_FALSE(thread.joinable());
    EXPECT_GE(high - low, stack_size);
    EXPECT_NE(worker_id, 0u);
    EXPECT_NE(worker_id, current_thread_id());
    if (get_description != nullptr) {
        EXPECT_EQ(seen_name, name);
    }
    EXPECT_GE(processor_count(), 1u);
}

// ExitThread ends a thread without unwinding it; its end action still runs.
TEST(WindowsThread, EndActionRunsWhenTheThreadCallsExitThread) {
    struct CountingAction final : ThreadEndAction {
        void on_thread_end() noexcept override { ++runs; }
        std::atomic<int> runs{0};
    } left;
    start("exits", 0, [&] {
        set_thread_end_action(left);
        ExitThread(0);
    }).join();
    EXPECT_EQ(left.runs, 1);
}

std::atomic<int> exit_destructors_run{0};

// A thread_local with a destructor, which the thread registers to run at its
// exit. It touches no storage of its own: MinGW-w64 frees that first.
struct RunsAtThreadExit {
    ~RunsAtThreadExit() { exit_destructors_run.fetch_add(1); }
};
thread_local RunsAtThreadExit exit_marker;

void register_exit_destructor() {
    [[maybe_unused]] RunsAtThreadExit* volatile registered = &exit_marker;
}

// Harness threads end at the same moment as std::thread helpers whose
// thread_local destructors run at exit. Threads of two different kinds (the C
// runtime's and the pthread library's) would take the loader lock and the
// pthread library's lock in opposite orders and could hang here.
TEST(WindowsThread, HarnessThreadsEndAlongsideHelperThreadsWithoutHanging) {
    constexpr int rounds = 200;
    constexpr int pairs = 3;
    for (int round = 0; round < rounds; ++round) {
        StartingLine line(2 * pairs);
        std::vector<NativeThread> harness_threads;
        std::vector<std::thread> helpers;
        for (int i = 0; i < pairs; ++i) {
            harness_threads.push_back(start("harness", 64 * 1024, [&] {
                register_exit_destructor();
                line.arrive_and_wait();
            }));
            helpers.emplace_back([&] {
                register_exit_destructor();
                line.arrive_and_wait();
            });
        }
        for (auto& thread : harness_threads) thread.join();
        for (auto& helper : helpers) helper.join();
    }
    EXPECT_EQ(exit_destructors_run.load(), rounds * pairs * 2);
}

}  // namespace
}  // namespace proctor::platform
