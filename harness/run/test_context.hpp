#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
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
    // `test_location` names the test in reports of failures that end the
    // process; `test_name` names it in failures that come after its end. The
    // name's text must outlive the context (names come from the registry).
    explicit TestContext(SourceLocation test_location = {}, std::string_view test_name = {})
        : test_location_(test_location), test_name_(test_name) {}

    const SourceLocation& test_location() const { return test_location_; }

    // Filled only by threads whose output is captured (see current_test.hpp).
    CaptureBuffer& output() { return output_; }
    const CaptureBuffer& output() const { return output_; }

    // Adds a failure to the test's result. Once the result is taken (finish), a
    // failure can no longer change it: it goes to the process's standard error
    // instead, naming the test, so that it is not lost.
    void record_failure(std::string message);

    // The recorded failure messages in the order they were recorded.
    std::vector<std::string> recorded_failures() const {
        std::lock_guard lock(mutex_);
        return failures_;
    }

    // How many failures are recorded so far; with failures_from and
    // prefix_failures_from, what one step of the test (building its fixture,
    // say) recorded can be told apart.
    std::size_t failure_count() const {
        std::lock_guard lock(mutex_);
        return failures_.size();
    }
    std::vector<std::string> failures_from(std::size_t first) const {
        std::lock_guard lock(mutex_);
        if (first >= failures_.size()) return {};
        return std::vector<std::string>(failures_.begin() + static_cast<std::ptrdiff_t>(first), failures_.end());
    }
    // Puts `prefix` before each failure recorded from the `first` on.
    void prefix_failures_from(std::size_t first, std::string_view prefix) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = first; i < failures_.size(); ++i) failures_[i].insert(0, prefix);
    }

    // Ends the test for its failures and its captured output: answers the
    // failures in the order recorded; later ones are written out as above.
    // The output buffer is closed: what the test's threads write from now on
    // goes to standard error (see write_late_output).
    std::vector<std::string> finish() {
        output_.close();
        std::lock_guard lock(mutex_);
        finished_ = true;
        return std::move(failures_);
    }

    // Whether finish() has been called.
    bool ended() const {
        std::lock_guard lock(mutex_);
        return finished_;
    }

    // Output of a thread that works for the test, written after the test
    // ended (the buffer refused it): it can no longer be part of the test's
    // output, so it goes to the process's standard error, each line marked
    // "late output of test `NAME`: ", rather than nowhere.
    void write_late_output(std::string_view bytes);

private:
    const SourceLocation test_location_;
    const std::string_view test_name_;
    CaptureBuffer output_;
    mutable std::mutex mutex_;
    std::vector<std::string> failures_;
    bool finished_ = false;
    // Late output of several threads comes out one write at a time, and a line
    // that one write began is not marked again when the next one ends it.
    std::mutex late_output_mutex_;
    bool late_line_open_ = false;
};

}  // namespace proctor
