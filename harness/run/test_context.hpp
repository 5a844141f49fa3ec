#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <proctor/source_location.hpp>

#include "run/capture_buffer.hpp"

namespace proctor {

// What belongs to one running test: its captured output and the failures its
// checks recorded. Shared by the test's thread, the threads it starts and the
// coordinating thread; safe to use from all of them at once.
class TestContext {
public:
    // `test_location` names the test in reports of failures that end the process.
    explicit TestContext(SourceLocation test_location = {}) : test_location_(test_location) {}

    const SourceLocation& test_location() const { return test_location_; }

    // Filled only by threads whose output is captured (see current_test.hpp).
    CaptureBuffer& output() { return output_; }
    const CaptureBuffer& output() const { return output_; }

    void record_failure(std::string message) {
        std::lock_guard lock(mutex_);
        failures_.push_back(std::move(message));
    }
    // The recorded failure messages in the order they were recorded.
    std::vector<std::string> recorded_failures() const {
        std::lock_guard lock(mutex_);
        return failures_;
    }

private:
    const SourceLocation test_location_;
    CaptureBuffer output_;
    mutable std::mutex mutex_;
    std::vector<std::string> failures_;
};

}  // namespace proctor
