#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/io_status.hpp"
#include "core/output_stream.hpp"

namespace proctor {

// A report document on a descriptor the stream does not own. Each write goes
// out whole (platform::write_all), so flush has nothing to do. A write error's
// description comes after `error_context` ("cannot write X: ") when there is one.
class DescriptorStream final : public OutputStream {
public:
    explicit DescriptorStream(int fd, std::string error_context = {})
        : fd_(fd), error_context_(std::move(error_context)) {}
    IoStatus write(std::string_view bytes) override;
    IoStatus flush() override { return {}; }
    int fd() const { return fd_; }

private:
    int fd_;
    std::string error_context_;
};

}  // namespace proctor
