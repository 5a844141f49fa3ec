#include <windows.h>

#include "platform/interrupt_signals.hpp"

#include <atomic>
#include <csignal>
#include <mutex>

#include "platform/thread.hpp"

namespace proctor::platform {
namespace {

// The callback may remove directory trees and wait for children.
constexpr std::size_t watcher_stack_size = 512 * 1024;

// What the console's own handling ends a process with on Ctrl-C and Ctrl-Break.
constexpr UINT control_c_exit_status = 0xC000013AU;  // STATUS_CONTROL_C_EXIT

// The thread that ends the process once the clean-up has had its time only waits.
constexpr std::size_t deadline_stack_size = 128 * 1024;

// The number that stands for a closed console: the C runtime gives no signal number 1.
constexpr int console_closed_request = 1;

// The first request taken (0: none yet); the handler wakes the watcher through the event.
std::atomic<int> received_signal{0};
HANDLE wake_event = nullptr;
InterruptCallback interrupt_callback = nullptr;
// Set when no thread could be started to bound the clean-up in time.
std::atomic<bool> cleanup_unbounded{false};

// Runs on a thread the system starts for the event. It hands the work to the
// watcher, a thread of the harness's own kind, and never returns: the process
// ends while it waits. A later event while the first is handled is passed
// over, unless the clean-up has no time limit: then it ends the process at once.
BOOL WINAPI on_console_control(DWORD event) {
    int number = 0;
    if (event == CTRL_C_EVENT) number = SIGINT;
    if (event == CTRL_BREAK_EVENT) number = SIGBREAK;
    // The system ends the process a few seconds after this event whatever the
    // handler does; the documents are completed first, so they get that time.
    if (event == CTRL_CLOSE_EVENT) number = console_closed_request;
    if (number == 0) return FALSE;
    int none = 0;
    if (!received_signal.compare_exchange_strong(none, number)) {
        if (cleanup_unbounded.load()) end_by_interrupt(number);
        return TRUE;
    }
    SetEvent(wake_event);
    Sleep(INFINITE);
    return TRUE;
}

void watch() {
    if (WaitForSingleObject(wake_event, INFINITE) != WAIT_OBJECT_0) return;
    const int signal = received_signal.load();
    auto deadline = start_thread("interrupt limit", deadline_stack_size, [signal] {
        Sleep(static_cast<DWORD>(std::chrono::milliseconds(interrupt_cleanup_limit).count()));
        end_by_interrupt(signal);
    });
    if (deadline) {
        deadline.value().detach();
    } else {
        cleanup_unbounded.store(true);
    }
    interrupt_callback(signal);
}

}  // namespace

// A process started with Ctrl-C turned off (a new process group) keeps it off:
// the system then passes no Ctrl-C to any handler.
bool watch_interrupts(InterruptCallback callback) {
    static std::mutex lock;
    static bool watching = false;
    const std::lock_guard guard(lock);
    if (watching) return true;
    if (wake_event == nullptr) wake_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (wake_event == nullptr) return false;
    interrupt_callback = callback;
    auto watcher = start_thread("interrupts", watcher_stack_size, watch);
    if (!watcher) return false;
    watcher.value().detach();
    SetConsoleCtrlHandler(on_console_control, TRUE);
    watching = true;
    return true;
}

std::string_view interrupt_name(int signal) noexcept {
    if (signal == SIGINT) return "Ctrl-C";
    if (signal == SIGBREAK) return "Ctrl-Break";
    if (signal == console_closed_request) return "console close";
    return "a console event";
}

bool interrupt_received() noexcept { return received_signal.load() != 0; }

void end_by_interrupt(int) {
    TerminateProcess(GetCurrentProcess(), control_c_exit_status);
    for (;;) Sleep(INFINITE);
}

}  // namespace proctor::platform
