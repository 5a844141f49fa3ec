#include "run/output_capture.hpp"

#include <atomic>

namespace proctor {
namespace {

// The buffer of the innermost CaptureScope of this thread. A plain pointer: a
// thread_local with a destructor is unsafe with MinGW-w64, which runs such
// destructors after it has freed the thread's storage for them.
thread_local const std::shared_ptr<CaptureBuffer>* thread_capture = nullptr;
std::atomic<bool> inheritance_on{false};

}  // namespace

CaptureBuffer* current_capture() { return thread_capture != nullptr ? thread_capture->get() : nullptr; }

CaptureScope::CaptureScope(std::shared_ptr<CaptureBuffer> buffer)
    : buffer_(std::move(buffer)), previous_(thread_capture) {
    thread_capture = &buffer_;
}

CaptureScope::~CaptureScope() { thread_capture = previous_; }

void set_capture_inheritance(bool on) { inheritance_on.store(on, std::memory_order_relaxed); }

std::shared_ptr<CaptureBuffer> capture_to_inherit() {
    if (!inheritance_on.load(std::memory_order_relaxed) || thread_capture == nullptr) return nullptr;
    return *thread_capture;
}

}  // namespace proctor
