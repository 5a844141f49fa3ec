#include "platform/fatal_signals.hpp"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <windows.h>

namespace proctor::platform {
namespace {

std::atomic<FatalSignalCallback> installed_callback{nullptr};
// What was in place before; written only by install and remove, on the run's
// coordinating thread while no exception is being handled.
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;
PVOID stack_overflow_handler = nullptr;
void (*previous_abort_handler)(int) = SIG_DFL;
bool callback_installed = false;

// The exit code of abort() in the C runtime.
constexpr int abort_exit_code = 3;

std::string_view exception_name(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return "access violation";
        case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
        case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
        case EXCEPTION_INT_OVERFLOW: return "integer overflow";
        case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "floating-point division by zero";
        case EXCEPTION_FLT_INVALID_OPERATION: return "invalid floating-point operation";
        case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
        case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
        default: return "unhandled exception";
    }
}

// "exception 0xC0000005 (access violation)" into `text`, which holds 96 bytes.
std::string_view describe_exception(DWORD code, char (&text)[96]) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::size_t length = 0;
    const auto put = [&](std::string_view piece) {
        for (const char c : piece) {
            if (length < sizeof text) text[length++] = c;
        }
    };
    put("exception 0x");
    for (int shift = 28; shift >= 0; shift -= 4) put(std::string_view(&hex_digits[(code >> shift) & 0xF], 1));
    put(" (");
    put(exception_name(code));
    put(")");
    return std::string_view(text, length);
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* pointers) {
    const DWORD code = pointers->ExceptionRecord->ExceptionCode;
    if (const FatalSignalCallback callback = installed_callback.load()) {
        char text[96];
        callback(FatalSignal{describe_exception(code, text)});
    }
    // Ends at once: no DLL is told, so a lock the crashed thread held cannot hang the end.
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_CONTINUE_SEARCH;
}

// The callback runs on the thread that overflowed only with this much stack left.
constexpr ULONG_PTR callback_stack_need = 48 * 1024;

DWORD WINAPI report_stack_overflow(void*) {
    EXCEPTION_RECORD record{};
    record.ExceptionCode = static_cast<DWORD>(EXCEPTION_STACK_OVERFLOW);
    EXCEPTION_POINTERS pointers{&record, nullptr};
    return static_cast<DWORD>(on_unhandled_exception(&pointers));
}

// A stack overflow is taken at its first chance: nothing can go on after one,
// and Wine lets the thread that overflowed end silently instead of asking the
// unhandled-exception filter (the run would then wait for it forever). Where
// too little stack is left for the callback (Wine keeps no stack guarantee),
// it runs on a new thread, which cannot tell which test overflowed; that
// thread never ends, it ends the process.
LONG WINAPI on_first_chance_exception(EXCEPTION_POINTERS* pointers) {
    if (pointers->ExceptionRecord->ExceptionCode != EXCEPTION_STACK_OVERFLOW) return EXCEPTION_CONTINUE_SEARCH;
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    const char here = 0;
    if (reinterpret_cast<ULONG_PTR>(&here) - low >= callback_stack_need) return on_unhandled_exception(pointers);
    const HANDLE reporter = CreateThread(nullptr, 256 * 1024, report_stack_overflow, nullptr, 0, nullptr);
    if (reporter != nullptr) WaitForSingleObject(reporter, INFINITE);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(EXCEPTION_STACK_OVERFLOW));
    return EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int) {
    if (const FatalSignalCallback callback = installed_callback.load()) {
        callback(FatalSignal{"abort() (SIGABRT)"});
    }
    _exit(abort_exit_code);
}

}  // namespace

void install_fatal_signal_callback(FatalSignalCallback callback) {
    installed_callback.store(callback);
    if (callback_installed) return;
    previous_filter = SetUnhandledExceptionFilter(on_unhandled_exception);
    stack_overflow_handler = AddVectoredExceptionHandler(1, on_first_chance_exception);
    previous_abort_handler = std::signal(SIGABRT, on_abort);
    callback_installed = true;
}

void remove_fatal_signal_callback() {
    if (!callback_installed) return;
    SetUnhandledExceptionFilter(previous_filter);
    if (stack_overflow_handler != nullptr) RemoveVectoredExceptionHandler(stack_overflow_handler);
    std::signal(SIGABRT, previous_abort_handler == SIG_ERR ? SIG_DFL : previous_abort_handler);
    callback_installed = false;
    installed_callback.store(nullptr);
}

namespace {

// The filter formats into buffers on its stack; this leaves room for that.
constexpr ULONG crash_stack_size = 64 * 1024;

}  // namespace

// After a stack overflow Windows runs the filter on the rest of the stack that
// the guarantee keeps free. A guarantee lasts as long as the thread.
ThreadCrashStack::ThreadCrashStack() {
    ULONG size = crash_stack_size;
    installed_ = SetThreadStackGuarantee(&size) != 0;
}

ThreadCrashStack::~ThreadCrashStack() = default;

}  // namespace proctor::platform
