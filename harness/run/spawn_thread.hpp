#pragma once

#include <thread>
#include <type_traits>
#include <utility>

#include "run/output_capture.hpp"

namespace proctor {

// Starts a thread that runs `function`. While the harness captures output, the
// new thread's output goes to the same buffer as the output of the thread that
// started it, so a test's helper threads show up in the test's output.
template <class Function>
std::thread spawn_thread(Function&& function) {
    return std::thread([capture = capture_to_inherit(), function = std::forward<Function>(function)]() mutable {
        CaptureScope scope(std::move(capture));
        std::move(function)();
    });
}

}  // namespace proctor
