#include <windows.h>

#include <climits>
#include <system_error>

#include <proctor_shared/utf16.hpp>

#include "platform/thread.hpp"
#include "platform/thread_os.hpp"
#include "platform/windows_error.hpp"

namespace proctor::platform {

// Thread names exist from Windows 10 1607 on; older systems run the threads unnamed.
void name_current_thread(const std::string& name) {
    using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set_description = [] {
        const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription");
        return reinterpret_cast<SetThreadDescriptionFunction>(reinterpret_cast<void (*)()>(found));
    }();
    if (set_description != nullptr) set_description(GetCurrentThread(), to_wide(name).c_str());
}

// Windows rounds a stack up to its allocation granularity by itself, but takes
// the size as a 32-bit number: a larger one is refused rather than cut down.
Result<std::size_t, std::string> usable_stack_size(std::size_t requested) {
    if (requested > UINT_MAX) return windows_error_text(ERROR_NOT_ENOUGH_MEMORY);
    return requested;
}

namespace {

DWORD WINAPI wait_forever(void*) {
    for (;;) Sleep(INFINITE);
}

}  // namespace

void keep_thread_end_actions_running() {
    const HANDLE keeper =
        CreateThread(nullptr, 64 * 1024, wait_forever, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (keeper == nullptr) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "cannot start the thread that keeps thread end actions running");
    }
    CloseHandle(keeper);
}

std::uint64_t current_thread_id() { return GetCurrentThreadId(); }

std::size_t processor_count() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

}  // namespace proctor::platform
