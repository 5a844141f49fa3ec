#include "platform/thread.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/utf16.hpp"

namespace proctor::platform {
namespace {

NativeThread start(const std::string& name, std::size_t stack_size, std::function<void()> body) {
    auto started = start_thread(name, stack_size, std::move(body));
    if (auto* error = std::get_if<ThreadStartError>(&started)) ADD_FAILURE() << error->text;
    return std::move(std::get<NativeThread>(started));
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
        // The name is set by the starting thread; wait until it has been.
        for (int tries = 0; get_description != nullptr && tries < 1000 && seen_name != name; ++tries) {
            PWSTR description = nullptr;
            if (SUCCEEDED(get_description(GetCurrentThread(), &description))) {
                seen_name = from_wide(description);
                LocalFree(description);
            }
            if (seen_name != name) Sleep(1);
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

}  // namespace
}  // namespace proctor::platform
