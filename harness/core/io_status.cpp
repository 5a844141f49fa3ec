/*
 * Turns an errno-style code into an IoError pairing strerror's message with the number.
 */
#include "core/io_status.hpp"

#include <cstring>

namespace proctor {

IoError IoError::from_os(int code) {
    return IoError{Kind::os, code, std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")"};
}

}  // namespace proctor
