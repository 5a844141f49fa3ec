#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace proctor {

// The captured output of one test: shared by the test's thread, the threads it
// starts and the coordinating thread, so every access takes the lock. The
// bytes are kept once: the buffer grows in place where the system allows it
// (a large block is remapped, not copied), and take() hands them over to a
// string while giving back the memory it has copied from.
class CaptureBuffer {
public:
    CaptureBuffer() = default;
    ~CaptureBuffer();
    CaptureBuffer(const CaptureBuffer&) = delete;
    CaptureBuffer& operator=(const CaptureBuffer&) = delete;

    // Adds the bytes unless the buffer has been closed; answers whether it took them.
    bool append(std::string_view bytes);
    // From now on append takes nothing: the test's output is complete.
    void close();
    // A copy of the bytes so far.
    std::string contents() const;
    // Moves the bytes so far out, leaving the buffer empty: the captured
    // output changes hands instead of being held twice. Throws std::bad_alloc
    // (the buffer then keeps its bytes).
    std::string take();

    // The bytes so far, for a process that is about to end (also in a signal
    // handler). The lock is taken when it comes free within a moment and then
    // kept, so no thread appends while the bytes are read; a lock that stays
    // taken (held by the thread that crashed, say) is passed over and the
    // bytes read as they are, which a process about to end can afford.
    std::string_view bytes_at_process_end() const noexcept;

private:
    mutable std::mutex mutex_;
    char* data_ = nullptr;  // from malloc, so that it can grow with realloc
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool closed_ = false;
};

}  // namespace proctor
