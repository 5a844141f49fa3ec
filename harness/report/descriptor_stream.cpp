/*
 * Writes each piece whole to the descriptor and, on failure, puts the stream's context before the
 * error's description.
 */
#include "report/descriptor_stream.hpp"

#include "platform/process.hpp"

namespace proctor {

IoStatus DescriptorStream::write(std::string_view bytes) {
    IoStatus error = platform::write_all(fd_, bytes);
    if (error && !error_context_.empty()) error->description = error_context_ + error->description;
    return error;
}

}  // namespace proctor
