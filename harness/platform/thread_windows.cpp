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

NativeThread::NativeThread() = default;
NativeThread::NativeThread(std::unique_ptr<State> state) : state_(std::move(state)) {}
NativeThread::NativeThread(NativeThread&&) noexcept = default;
NativeThread& NativeThread::operator=(NativeThread&&) noexcept = default;

NativeThread::~NativeThread() {
    if (state_) detach();
}

// The exit code a thread ends with when its body ended by an exception.
constexpr DWORD body_failed_code = 1;

bool NativeThread::join() {
    WaitForSingleObject(state_->handle, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(state_->handle, &code);
    CloseHandle(state_->handle);
    state_.reset();
    return code == body_failed_code;
}

void NativeThread::detach() {
    CloseHandle(state_->handle);
    state_.reset();
}

namespace {

// Thread names exist from Windows 10 1607 on; older systems run the threads unnamed.
void set_thread_name(HANDLE thread, const std::string& name) {
    using SetThreadDescriptionFunction = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set_description = [] {
        const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription");
        return reinterpret_cast<SetThreadDescriptionFunction>(reinterpret_cast<void (*)()>(found));
    }();
    if (set_description != nullptr) set_description(thread, to_wide(name).c_str());
}

struct ThreadStart {
    std::string name;
    std::function<void()> body;
};

unsigned __stdcall run_body(void* raw) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
    // Named from inside, so that the name is in place before the body runs.
    set_thread_name(GetCurrentThread(), start->name);
    try {
        start->body();
    } catch (...) {
        return body_failed_code;
    }
    return 0;
}

}  // namespace

ThreadStartResult start_thread(const std::string& name, std::size_t stack_size, std::function<void()> body) {
    // A size the call cannot take is refused rather than cut down.
    if (stack_size > UINT_MAX) return ThreadStartError{false, windows_error_text(ERROR_NOT_ENOUGH_MEMORY)};
    const auto size = static_cast<unsigned>(stack_size);
    auto owned = std::make_unique<ThreadStart>(ThreadStart{name, std::move(body)});
    // The size reserves address space; Windows commits stack pages as they are used.
    const uintptr_t started =
        _beginthreadex(nullptr, size, run_body, owned.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (started == 0) {
        const int error = errno;  // EAGAIN: too many threads
        return ThreadStartError{error == EAGAIN, windows_error_text(GetLastError())};
    }
    owned.release();  // the thread owns its body now

    auto state = std::make_unique<NativeThread::State>();
    state->handle = reinterpret_cast<HANDLE>(started);
    return NativeThread{std::move(state)};
}

std::uint64_t current_thread_id() { return GetCurrentThreadId(); }

std::size_t processor_count() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

}  // namespace proctor::platform
