#include "platform/thread.hpp"

#include <cerrno>
#include <pthread.h>
#include <system_error>

#include "core/io_status.hpp"
#include "platform/fatal_signals.hpp"
#include "platform/thread_os.hpp"

// Every harness thread is a pthread, on Windows too (MinGW-w64's winpthreads).
// Mixing threads of the runtime's own _beginthreadex with pthreads deadlocks
// there: a pthread ends holding winpthreads' global lock while its
// thread_local destructors wait for the loader lock, and a non-pthread thread
// ends holding the loader lock while winpthreads waits for that global lock.

namespace proctor::platform {

struct NativeThread::State {
    pthread_t handle{};
};

NativeThread::NativeThread() = default;
NativeThread::NativeThread(std::unique_ptr<State> state) : state_(std::move(state)) {}
NativeThread::NativeThread(NativeThread&&) noexcept = default;
NativeThread& NativeThread::operator=(NativeThread&&) noexcept = default;

NativeThread::~NativeThread() {
    if (state_) detach();
}

namespace {

// The value a thread hands to pthread_join when its body ended by an exception.
char body_failed_marker;

struct ThreadStart {
    std::string name;
    std::function<void()> body;
};

PROCTOR_CATCHES_THREAD_ENDING void* run_body(void* raw) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
    // A test that overflows its stack is still reported.
    const ThreadCrashStack crash_stack;
    // Named from inside, so that the name is in place before the body runs.
    name_current_thread(start->name);
    try {
        start->body();
    } catch (const ThreadEndingUnwind&) {
        throw;
    } catch (...) {
        return &body_failed_marker;
    }
    return nullptr;
}

// winpthreads calls a key's destructor also for a thread whose value is null.
void run_thread_end_action(void* action) {
    if (action != nullptr) static_cast<ThreadEndAction*>(action)->on_thread_end();
}

// One key for the whole process, made on first use, when what keeps the
// actions running is set up too.
pthread_key_t thread_end_key() {
    static const pthread_key_t key = [] {
        keep_thread_end_actions_running();
        pthread_key_t made{};
        const int status = pthread_key_create(&made, run_thread_end_action);
        if (status != 0) throw std::system_error(status, std::generic_category(), "no key for thread end actions");
        return made;
    }();
    return key;
}

}  // namespace

bool NativeThread::join() {
    void* ending = nullptr;
    pthread_join(state_->handle, &ending);
    state_.reset();
    return ending == &body_failed_marker;
}

void NativeThread::detach() {
    pthread_detach(state_->handle);
    state_.reset();
}

void set_thread_end_action(ThreadEndAction& action) {
    const int status = pthread_setspecific(thread_end_key(), &action);
    if (status != 0) throw std::system_error(status, std::generic_category(), "cannot leave a thread end action");
}

// The key exists once an action was left; clearing a value allocates nothing.
void withdraw_thread_end_action() noexcept { pthread_setspecific(thread_end_key(), nullptr); }

ThreadStartResult start_thread(const std::string& name, std::size_t stack_size, std::function<void()> body) {
    const auto usable = usable_stack_size(stack_size);
    if (!usable) return ThreadStartError{false, usable.error()};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int status = pthread_attr_setstacksize(&attributes, usable.value());

    auto owned = std::make_unique<ThreadStart>(ThreadStart{name, std::move(body)});
    auto state = std::make_unique<NativeThread::State>();
    if (status == 0) status = pthread_create(&state->handle, &attributes, run_body, owned.get());
    pthread_attr_destroy(&attributes);
    if (status != 0) return ThreadStartError{status == EAGAIN, IoError::from_os(status).description};
    owned.release();  // the thread owns its body now
    return NativeThread{std::move(state)};
}

}  // namespace proctor::platform
