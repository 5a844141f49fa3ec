#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/io_status.hpp"

namespace proctor::platform {

// Opens a file for writing: a missing file is created, an existing one is
// emptied. The descriptor is written with write_all and closed with close_file.
IoResult<int> open_file_for_writing(const std::string& path);

void close_file(int fd);

// Removes a file; a file that does not exist is no error.
IoStatus remove_file(const std::string& path);

// Whether the descriptor's file can be written at any position (a file on
// disk, the null device), so that a document in it can be rewritten in place;
// a pipe, a terminal or a socket cannot.
bool takes_positioned_writes(int fd);

// The writes below are for a descriptor that takes positioned writes. They
// leave the descriptor's own position alone as far as the system allows,
// allocate nothing and take no lock, so that a signal handler may call them.
// Each answers 0 when it is done, else the system's error code, which
// file_error turns into the error the harness shows.

// Writes every byte of `bytes` at `offset`, retrying on interruption and
// partial writes; the file grows as needed.
unsigned long write_all_at(int fd, std::uint64_t offset, std::string_view bytes) noexcept;

// Makes the file exactly `size` bytes long.
unsigned long set_file_size(int fd, std::uint64_t size) noexcept;

// The error that a code of the calls above stands for.
IoError file_error(unsigned long code);
// The path made absolute against the current directory, so that it names the
// same file after a test has changed directory. A path that is absolute
// already, or that cannot be made absolute (the current directory is gone),
// comes back as it is.
std::string absolute_path(const std::string& path);

}  // namespace proctor::platform
