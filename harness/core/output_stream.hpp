#pragma once

#include <string>
#include <string_view>

#include "core/io_status.hpp"

namespace proctor {

// A byte destination: standard output, a file, or a buffer in tests.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual IoStatus write(std::string_view bytes) = 0;
    virtual IoStatus flush() = 0;
};

}  // namespace proctor
