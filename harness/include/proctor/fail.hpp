#pragma once

#include <proctor/required_standard.hpp>

#include <string>
#include <utility>

#include <proctor/source_location.hpp>

namespace proctor {

// The stop of a failing test. fail() writes the failure report first and then
// throws this; the harness catches it on the test's thread.
class TestFailure {
public:
    TestFailure(std::string message, SourceLocation where) : message_(std::move(message)), where_(where) {}
    const std::string& message() const { return message_; }
    const SourceLocation& where() const { return where_; }

private:
    std::string message_;
    SourceLocation where_;
};

// Stops the calling test (or, on the main thread, the program) with a message.
[[noreturn]] void fail(std::string message, SourceLocation where = SourceLocation::current());

}  // namespace proctor
