#include "platform/interrupt_signals.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <signal.h>
#include <thread>
#include <unistd.h>

#include "platform/thread.hpp"

namespace proctor::platform {
namespace {

// SIGHUP: the terminal went away, or a CI runner ends the job that way.
constexpr int watched_signals[] = {SIGINT, SIGTERM, SIGHUP};

// The callback may remove directory trees and wait for children.
constexpr std::size_t watcher_stack_size = 512 * 1024;
// The thread that ends the process once the clean-up has had its time only waits.
constexpr std::size_t deadline_stack_size = 128 * 1024;

// The first signal taken (0: none yet); the handler wakes the watcher through the pipe.
// What the handler reads is atomic: it runs on any thread, at any moment.
std::atomic<int> received_signal{0};
int wake_pipe[2] = {-1, -1};
std::atomic<int> wake_fd{-1};
// Only the process that started the watcher has it; a forked child does not.
std::atomic<pid_t> watching_process{0};
InterruptCallback interrupt_callback = nullptr;
// Set when no thread could be started to bound the clean-up in time.
std::atomic<bool> cleanup_unbounded{false};

void end_as_without_the_watch(int number) {
    // The signal is blocked until this handler returns, and then ends the process.
    ::signal(number, SIG_DFL);
    ::raise(number);
}

void on_interrupt_signal(int number) {
    const int saved_errno = errno;
    int none = 0;
    if (::getpid() != watching_process.load()) {
        end_as_without_the_watch(number);  // a forked child: the signal does what it would have done
    } else if (received_signal.compare_exchange_strong(none, number)) {
        const char byte = 1;
        while (::write(wake_fd.load(), &byte, 1) < 0 && errno == EINTR) {
        }
    } else if (cleanup_unbounded.load()) {
        end_as_without_the_watch(number);  // the way out of a clean-up that has no time limit
    }
    // Otherwise a later request while the clean-up runs: passed over, the clean-up has its limit.
    errno = saved_errno;
}

void watch() {
    char byte = 0;
    for (;;) {
        const ssize_t got = ::read(wake_pipe[0], &byte, 1);
        if (got == 1) break;
        if (got < 0 && errno == EINTR) continue;
        return;  // cannot happen while the write end stays open
    }
    const int signal = received_signal.load();
    auto deadline = start_thread("interrupt limit", deadline_stack_size, [signal] {
        std::this_thread::sleep_for(interrupt_cleanup_limit);
        end_by_interrupt(signal);
    });
    if (deadline) {
        deadline.value().detach();
    } else {
        cleanup_unbounded.store(true);
    }
    interrupt_callback(signal);
}

bool defaults_to_ending(int number) {
    struct sigaction current {};
    return ::sigaction(number, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
           current.sa_handler == SIG_DFL;
}

}  // namespace

bool watch_interrupts(InterruptCallback callback) {
    static std::mutex lock;
    static bool watching = false;
    const std::lock_guard guard(lock);
    if (watching) return true;
    if (wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_CLOEXEC) != 0) return false;
    interrupt_callback = callback;
    wake_fd.store(wake_pipe[1]);
    watching_process.store(::getpid());
    auto watcher = start_thread("interrupts", watcher_stack_size, watch);
    if (!watcher) return false;
    watcher.value().detach();

    struct sigaction action {};
    action.sa_handler = on_interrupt_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : watched_signals) sigaddset(&action.sa_mask, number);
    for (const int number : watched_signals) {
        if (defaults_to_ending(number)) ::sigaction(number, &action, nullptr);
    }
    watching = true;
    return true;
}

std::string_view interrupt_name(int signal) noexcept {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "a signal";
    }
}

bool interrupt_received() noexcept { return received_signal.load() != 0; }

void end_by_interrupt(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Reached only when something blocks the signal after all: the status a shell gives it.
    std::_Exit(128 + signal);
}

}  // namespace proctor::platform
