#pragma once

#include <proctor/required_standard.hpp>

#include <string>
#include <utility>

#include <proctor/message_pieces.hpp>

namespace proctor {

// The stop of a test that skips itself. skip() throws it; the harness catches
// it on the test's thread. Like TestFailure, it is no exception for a test to
// catch: check_throws and check_no_throw let it through.
class TestSkipped {
public:
    explicit TestSkipped(std::string reason) : reason_(std::move(reason)) {}
    // Empty when none was given.
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

namespace detail {
[[noreturn]] void skip_with_reason(std::string reason);
}  // namespace detail

// Stops the calling test and reports it as ignored, with the reason made of
// `pieces` (see detail::append_message_pieces: texts as they are, other values
// as value_text shows them), e.g.
//   if (!gpu_present()) proctor::skip("no GPU on ", host_name());
// A skipped test is counted as ignored and is never a failure, also when the
// test is expected to fail; failures its checks recorded before the skip
// still fail it. Only the test's own thread can skip it: on a thread the test
// started through spawn_thread, skip() fails the test instead.
template <class... Pieces>
[[noreturn]] void skip(const Pieces&... pieces) {
    detail::skip_with_reason(detail::message_text(pieces...));
}

}  // namespace proctor
