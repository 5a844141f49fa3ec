#include "run/output_capture.hpp"

#include <atomic>

namespace proctor {
namespace {

thread_local std::shared_ptr<CaptureBuffer> thread_capture;
std::atomic<bool> inheritance_on{false};

}  // namespace

CaptureBuffer* current_capture() { return thread_capture.get(); }

CaptureScope::CaptureScope(std::shared_ptr<CaptureBuffer> buffer) : previous_(std::move(thread_capture)) {
    thread_capture = std::move(buffer);
}

CaptureScope::~CaptureScope() { thread_capture = std::move(previous_); }

void set_capture_inheritance(bool on) { inheritance_on.store(on, std::memory_order_relaxed); }

std::shared_ptr<CaptureBuffer> capture_to_inherit() {
    return inheritance_on.load(std::memory_order_relaxed) ? thread_capture : nullptr;
}

}  // namespace proctor
