#pragma once

// Windows only: errors of Windows calls (GetLastError codes) in the form the
// harness shows for every OS error.

#include <string>

#include "core/io_status.hpp"

namespace proctor::platform {

// "<system message> (os error <code>)"
std::string windows_error_text(unsigned long code);

// An IoError of kind os carrying the Windows error code.
IoError windows_io_error(unsigned long code);

// The same for GetLastError() of the calling thread.
IoError last_windows_io_error();

}  // namespace proctor::platform
