#include "platform/fatal_signals.hpp"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iterator>
#include <signal.h>

namespace proctor::platform {
namespace {

struct HandledSignal {
    int number;
    std::string_view description;
};

constexpr HandledSignal handled_signals[] = {
    {SIGSEGV, "signal SIGSEGV (segmentation fault)"}, {SIGBUS, "signal SIGBUS (bus error)"},
    {SIGFPE, "signal SIGFPE (arithmetic error)"},     {SIGILL, "signal SIGILL (illegal instruction)"},
    {SIGABRT, "signal SIGABRT (abort)"},
};
constexpr std::size_t handled_count = std::size(handled_signals);

std::atomic<FatalSignalCallback> installed_callback{nullptr};
// What each signal did before; written only by install and remove, which the
// run calls on its coordinating thread while no fatal signal is being handled.
struct sigaction previous_actions[handled_count];
bool callback_installed = false;

void on_fatal_signal(int number, siginfo_t* info, void*) {
    std::size_t index = 0;
    while (index < handled_count && handled_signals[index].number != number) ++index;
    if (index == handled_count) return;
    // From here on the signal does what it did before, also when the callback faults.
    struct sigaction previous = previous_actions[index];
    if (previous.sa_handler == SIG_IGN) previous.sa_handler = SIG_DFL;
    sigaction(number, &previous, nullptr);
    if (const FatalSignalCallback callback = installed_callback.load()) {
        callback(FatalSignal{handled_signals[index].description});
    }
    // A fault the processor raised comes back when the handler returns; a
    // signal that was sent (raise, abort, kill) must be sent again. The signal
    // is blocked until the handler returns, so it arrives right after that.
    if (info == nullptr || info->si_code <= 0) raise(number);
}

}  // namespace

void install_fatal_signal_callback(FatalSignalCallback callback) {
    installed_callback.store(callback);
    if (callback_installed) return;
    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Nothing else (a Ctrl-C handler, another fault) runs in the middle of the callback.
    sigfillset(&action.sa_mask);
    for (std::size_t i = 0; i < handled_count; ++i) sigaction(handled_signals[i].number, &action, &previous_actions[i]);
    callback_installed = true;
}

void remove_fatal_signal_callback() {
    if (!callback_installed) return;
    for (std::size_t i = 0; i < handled_count; ++i) sigaction(handled_signals[i].number, &previous_actions[i], nullptr);
    callback_installed = false;
    installed_callback.store(nullptr);
}

namespace {

// The callback formats into buffers on its stack; this leaves room for that.
constexpr std::size_t crash_stack_size = 64 * 1024;

}  // namespace

// A thread that already has an alternate stack (a sanitizer's) keeps it. The
// stack is set and the one before read in one call (a thread starts on every
// test); the one before is put back when there was one.
ThreadCrashStack::ThreadCrashStack() {
    const std::size_t minimum = static_cast<std::size_t>(SIGSTKSZ);
    const std::size_t size = minimum > crash_stack_size ? minimum : crash_stack_size;
    stack_ = std::malloc(size);
    if (stack_ == nullptr) return;
    stack_t alternate{};
    alternate.ss_sp = stack_;
    alternate.ss_size = size;
    stack_t previous{};
    if (sigaltstack(&alternate, &previous) != 0) {
        std::free(stack_);
        stack_ = nullptr;
        return;
    }
    installed_ = true;
    // A stack there before is put back, and ours freed at once; ours stays
    // (switched off before it is freed) only when that fails.
    if ((previous.ss_flags & SS_DISABLE) == 0 && sigaltstack(&previous, nullptr) == 0) {
        installed_ = false;
        std::free(stack_);
        stack_ = nullptr;
    }
}

ThreadCrashStack::~ThreadCrashStack() {
    if (installed_) {
        stack_t disabled{};
        disabled.ss_flags = SS_DISABLE;
        sigaltstack(&disabled, nullptr);
    }
    std::free(stack_);
}

}  // namespace proctor::platform
