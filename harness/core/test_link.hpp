#pragma once

#include <string>
#include <string_view>
#include <typeinfo>

#include <proctor/source_location.hpp>

namespace proctor {

// What the checks (check/) need from the test the calling thread works for,
// and nothing more. The run library implements it and installs its link when
// the program starts; checks raised before that, or in a program that runs no
// tests, meet a stand-in that writes reports plainly to std::cerr and knows
// of no test.
class TestLink {
public:
    // Writes the failure report of a stop at `where` (with the calling
    // thread's name, and a backtrace when asked for) into the calling
    // thread's output: its test's captured output while captured.
    virtual void write_failure_report(std::string_view message, const SourceLocation& where) const = 0;

    // Writes the failure report as above and adds `message` to the failures of
    // the calling thread's test, which goes on. False, with nothing written or
    // recorded, when the thread works for no test (the caller then stops).
    virtual bool record_failure(std::string_view message, const SourceLocation& where) const = 0;

    // A type as written in source: std::runtime_error.
    virtual std::string type_name(const std::type_info& type) const = 0;

    // The type of the exception being handled. Only inside a handler.
    virtual std::string current_exception_type_name() const = 0;

    // Rethrows the exception being handled when it is the unwinding of a
    // thread that ends (pthread_exit, a cancellation), which no handler may
    // swallow; returns otherwise. Only inside a handler.
    virtual void rethrow_if_thread_ending() const = 0;

protected:
    ~TestLink() = default;
};

// The installed link, or the stand-in.
const TestLink& test_link();

// Makes `link` the one test_link() answers from now on. It must live until
// the process ends.
void install_test_link(const TestLink& link);

}  // namespace proctor
