#pragma once

#include <string>

#include "core/io_status.hpp"

namespace proctor::platform {

// Opens a file for writing: a missing file is created, an existing one is
// emptied. The descriptor is written with write_all and closed with close_file.
IoResult<int> open_file_for_writing(const std::string& path);

void close_file(int fd);

// Removes a file; a file that does not exist is no error.
IoStatus remove_file(const std::string& path);

// The path made absolute against the current directory, so that it names the
// same file after a test has changed directory. A path that is absolute
// already, or that cannot be made absolute (the current directory is gone),
// comes back as it is.
std::string absolute_path(const std::string& path);

}  // namespace proctor::platform
