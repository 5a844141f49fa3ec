#include "platform/thread.hpp"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <process.h>

#include "platform/utf16.hpp"
#include "platform/windows_error.hpp"

namespace proctor::platform {

struct NativeThread::State {
    HANDLE handle = nullptr;
};

NativeThread::NativeThread(std::unique_ptr<State> state) : state_(std::move(state)) {}
NativeThread::NativeThread(NativeThread&&) noexcept = default;
NativeThread& NativeThread::operator=(NativeThread&&) noexcept = default;

NativeThread::~NativeThread() {
    if (state_) detach();
}

void NativeThread::join() {
    WaitForSingleObject(state_->handle, INFINITE);
    CloseHandle(state_->handle);
    state_.reset();
}

void NativeThread::detach() {
    CloseHandle(state_->handle);
    state_.reset();
}

namespace {

unsigned __stdcall run_body(void* raw) {
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(raw));
    (*body)();
    return 0;
}

// Thread names exist from Windows 10 1607 on; older systems run the threads unnamed.
void set_thread_name(HANDLE thread, const std::string& name) {
    using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set_description = [] {
        const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription");
        return reinterpret_cast<SetThreadDescriptionFunction>(reinterpret_cast<void (*)()>(found));
    }();
    if (set_description != nullptr) set_description(thread, to_wide(name).c_str());
}

}  // namespace

ThreadStartResult start_thread(const std::string& name, std::size_t stack_size, std::function<void()> body) {
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    // The size reserves address space; Windows commits stack pages as they are used.
    const unsigned size = stack_size > UINT_MAX ? UINT_MAX : static_cast<unsigned>(stack_size);
    const uintptr_t started =
        _beginthreadex(nullptr, size, run_body, owned.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (started == 0) {
        const int error = errno;  // EAGAIN: too many threads
        return ThreadStartError{error == EAGAIN, windows_error_text(GetLastError())};
    }
    owned.release();  // the thread owns its body now

    auto state = std::make_unique<NativeThread::State>();
    state->handle = reinterpret_cast<HANDLE>(started);
    set_thread_name(state->handle, name);
    return NativeThread{std::move(state)};
}

std::uint64_t current_thread_id() { return GetCurrentThreadId(); }

std::size_t processor_count() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

}  // namespace proctor::platform
