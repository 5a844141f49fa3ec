#pragma once

#include <memory>

#include "run/capture_buffer.hpp"

namespace proctor {

// The calling thread's capture buffer, or null when its output goes to the console.
CaptureBuffer* current_capture();

// Sends the calling thread's output to `buffer` (or to the console when it is
// null) until the scope ends, then restores what was there before. Scopes of
// a thread nest: each lives on that thread's stack.
class CaptureScope {
public:
    explicit CaptureScope(std::shared_ptr<CaptureBuffer> buffer);
    ~CaptureScope();
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;

private:
    std::shared_ptr<CaptureBuffer> buffer_;
    const std::shared_ptr<CaptureBuffer>* previous_;
};

// While on, threads started through spawn_thread capture into the buffer of
// the thread that started them. The run turns it on when capture is on.
void set_capture_inheritance(bool on);

// What a new thread started by the calling thread inherits: its buffer while
// inheritance is on, otherwise null.
std::shared_ptr<CaptureBuffer> capture_to_inherit();

}  // namespace proctor
