#pragma once

#include <string>

#include <proctor/test_entry.hpp>

namespace proctor {

// Calls a test body and answers the code it hands back: what a body returning
// int returns, 0 for a body that returns nothing. A failure stop raised by the
// body is not caught here: it travels on to the harness.
inline int run_entry_body(VoidTestFunction function) {
    function();
    return 0;
}
inline int run_entry_body(CodeTestFunction function) { return function(); }
// A callable object: one call through its holder.
inline int run_entry_body(const CallableTest& body) { return body.call(body.target); }

// How a body that handed back `code` ended: it fails when the code is not 0.
inline TestBodyResult code_result(int code) {
    if (code == 0) return TestBodyResult::success();
    return TestBodyResult::failure("the test returned a termination value with a non-zero status code (" +
                                   std::to_string(code) + ") which indicates a failure");
}

}  // namespace proctor
