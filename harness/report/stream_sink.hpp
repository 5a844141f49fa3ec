#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/io_status.hpp"
#include "core/output_stream.hpp"
#include "report/byte_sink.hpp"

namespace proctor {

// Puts report text to an output stream without holding a second copy of large
// text: small puts are gathered and written together, and a put too large to
// gather is written as it stands, right after what was gathered before it.
// Text of at most `gather_limit` bytes in all therefore goes out in one write
// (at finish()). After a failed write further puts are dropped; finish()
// answers the first error. Never flushes.
class StreamSink final : public ByteSink {
public:
    static constexpr std::size_t gather_limit = 1024 * 1024;

    explicit StreamSink(OutputStream& output) : output_(output) {}

    void put(std::string_view bytes) override;
    // Writes what is gathered; answers the first write error.
    IoStatus finish();

private:
    void write(std::string_view bytes);

    OutputStream& output_;
    std::string gathered_;
    IoStatus error_;
};

}  // namespace proctor
