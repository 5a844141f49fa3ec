#include "run/standard_streams.hpp"

#include <iostream>
#include <streambuf>

#include "platform/process.hpp"
#include "platform/report_descriptor.hpp"
#include "run/current_test.hpp"

namespace proctor {
namespace {

// Has no put area, so every write reaches xsputn or overflow at once.
class RoutingStreamBuffer final : public std::streambuf {
public:
    explicit RoutingStreamBuffer(int fd) : fd_(fd) {}

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        route(std::string_view(bytes, static_cast<std::size_t>(count)));
        return count;
    }
    int_type overflow(int_type character) override {
        if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
        const char byte = traits_type::to_char_type(character);
        route(std::string_view(&byte, 1));
        return character;
    }

private:
    // A failed console write is not reported back: the stream's error state is
    // shared by every thread, and a test's printing must not break another's.
    void route(std::string_view bytes) {
        if (CaptureBuffer* capture = current_capture()) {
            // The test this thread works for has ended: its output is complete.
            if (!capture->append(bytes)) current_test()->write_late_output(bytes);
        } else {
            (void)write_standard_stream(fd_, bytes);
        }
    }

    int fd_;
};

}  // namespace

std::mutex& standard_stream_lock(int fd) {
    static std::mutex output_lock;
    static std::mutex error_lock;
    return fd == platform::stdout_fd ? output_lock : error_lock;
}

IoStatus write_standard_stream(int fd, std::string_view bytes) {
    std::lock_guard lock(standard_stream_lock(fd));
    return platform::write_all(fd, bytes);
}

IoStatus ReportOutputStream::write(std::string_view bytes) {
    std::lock_guard lock(standard_stream_lock(platform::stdout_fd));
    return platform::write_all(platform::report_descriptor(), bytes);
}

void reset_standard_stream_states() {
    for (std::ostream* stream : {&std::cout, &std::cerr, &std::clog}) {
        if (!stream->good()) stream->clear();
    }
}

void route_standard_streams() {
    // Never destroyed: the streams stay usable until the process ends.
    static RoutingStreamBuffer* const output = new RoutingStreamBuffer(platform::stdout_fd);
    static RoutingStreamBuffer* const error = new RoutingStreamBuffer(platform::stderr_fd);
    std::cout.rdbuf(output);
    std::cerr.rdbuf(error);
    std::clog.rdbuf(error);
}

}  // namespace proctor
