#pragma once

#include <string>

#include <proctor/test_entry.hpp>

namespace proctor {

// Calls a plain test body. A failure stop raised by the function is not caught
// here: it travels on to the harness.
inline TestBodyResult run_entry_body(VoidTestFunction function) {
    function();
    return TestBodyResult::success();
}

// A function that hands back a termination code fails when the code is not 0.
inline TestBodyResult run_entry_body(CodeTestFunction function) {
    const int code = function();
    if (code == 0) return TestBodyResult::success();
    return TestBodyResult::failure("the test returned a termination value with a non-zero status code (" +
                                   std::to_string(code) + ") which indicates a failure");
}

}  // namespace proctor
