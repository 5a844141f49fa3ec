#pragma once

#include <mutex>
#include <string_view>

#include "core/output_stream.hpp"

namespace proctor {

// Each console stream (descriptor 1 and 2) has one lock that every writer of
// the process takes, so that a write is never cut into by another one and a
// failure that ends the process can hold both streams while it writes.
std::mutex& standard_stream_lock(int fd);

// Writes to the console under its lock; errors come back to the caller.
IoStatus write_standard_stream(int fd, std::string_view bytes);

// Replaces the stream buffers of std::cout, std::cerr and std::clog with
// unbuffered ones that send each thread's writes to its capture buffer when it
// has one and to the console otherwise. Idempotent; call before threads start.
void route_standard_streams();

// Clears the error state of std::cout, std::cerr and std::clog where one is
// set. A stream that is fine is not written, so tests that print at the same
// time are not disturbed.
void reset_standard_stream_states();

// The report's standard output as an OutputStream: the report descriptor
// (platform/report_descriptor.hpp), under the lock of descriptor 1, so that
// what a test writes to the console itself (capture off) never cuts into a
// report line.
class ReportOutputStream final : public OutputStream {
public:
    IoStatus write(std::string_view bytes) override;
    IoStatus flush() override { return {}; }
};

// Standard output or standard error as an OutputStream, under the console lock.
class LockedStandardStream final : public OutputStream {
public:
    explicit LockedStandardStream(int fd) : fd_(fd) {}
    IoStatus write(std::string_view bytes) override { return write_standard_stream(fd_, bytes); }
    IoStatus flush() override { return {}; }

private:
    int fd_;
};

}  // namespace proctor
