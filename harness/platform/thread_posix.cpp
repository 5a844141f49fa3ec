#include "platform/thread.hpp"

#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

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
    std::string os_name;
    std::function<void()> body;
};

void* run_body(void* raw) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
    // Named from inside, so that the name is in place before the body runs.
    pthread_setname_np(pthread_self(), start->os_name.c_str());
    try {
        start->body();
    } catch (...) {
        return &body_failed_marker;
    }
    return nullptr;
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

ThreadStartResult start_thread(const std::string& name, std::size_t stack_size, std::function<void()> body) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t page_size = page > 0 ? static_cast<std::size_t>(page) : 4096;
    const std::size_t minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
    std::size_t size = stack_size < minimum ? minimum : stack_size;
    size = (size + page_size - 1) / page_size * page_size;
    int status = pthread_attr_setstacksize(&attributes, size);

    // Linux keeps at most 15 bytes of a thread name; the harness keeps the full one itself.
    auto owned = std::make_unique<ThreadStart>(ThreadStart{name.substr(0, 15), std::move(body)});
    auto state = std::make_unique<NativeThread::State>();
    if (status == 0) status = pthread_create(&state->handle, &attributes, run_body, owned.get());
    pthread_attr_destroy(&attributes);
    if (status != 0) {
        return ThreadStartError{status == EAGAIN, std::string(std::strerror(status)) + " (os error " +
                                                     std::to_string(status) + ")"};
    }
    owned.release();  // the thread owns its body now
    return NativeThread{std::move(state)};
}

std::uint64_t current_thread_id() { return static_cast<std::uint64_t>(::syscall(SYS_gettid)); }

std::size_t processor_count() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(CPU_COUNT(&set));
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

}  // namespace proctor::platform
