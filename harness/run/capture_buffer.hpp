#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include <proctor/source_location.hpp>

namespace proctor {

// The captured output of one test: shared by the test's thread, the threads it
// starts and the coordinating thread, so every access takes the lock.
class CaptureBuffer {
public:
    // `test_location` names the test in reports of failures that end the process.
    explicit CaptureBuffer(SourceLocation test_location = {}) : test_location_(test_location) {}

    void append(std::string_view bytes) {
        std::lock_guard lock(mutex_);
        bytes_.append(bytes);
    }
    std::string contents() const {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    const SourceLocation& test_location() const { return test_location_; }

private:
    mutable std::mutex mutex_;
    std::string bytes_;
    const SourceLocation test_location_;
};

}  // namespace proctor
