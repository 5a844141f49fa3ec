#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/environment.hpp"
#include "core/io_status.hpp"

namespace proctor::platform {

// The process's argument list; the first element is the program path as given.
const std::vector<std::string>& process_arguments();

// The live process environment (read on every call).
class ProcessEnvironment final : public Environment {
public:
    std::optional<std::string> get(std::string_view name) const override;
    bool is_set(std::string_view name) const override;
};

inline constexpr int stdout_fd = 1;
inline constexpr int stderr_fd = 2;

// Writes all bytes to a descriptor, retrying on interruption and partial writes.
IoStatus write_all(int fd, std::string_view bytes);

// write_all for a process that is about to end: safe in a signal handler (no
// allocation, no lock), and the bytes go out as they are, also to a console.
// Answers whether every byte was written.
bool write_all_at_end(int fd, std::string_view bytes) noexcept;

// The operating system's id of this process; safe in a signal handler.
std::uint64_t current_process_id() noexcept;

// Whether standard output is a terminal.
bool stdout_is_terminal();

// Time since 1970-01-01 UTC, or nothing when the clock reads earlier.
std::optional<std::chrono::nanoseconds> system_time_since_epoch();

// Puts a placeholder on each of descriptors 0, 1 and 2 that is closed, so that
// a file the program opens later never becomes its standard output by chance.
// The placeholder is read-only: writes to it fail as they would on a closed one.
void reserve_standard_descriptors();

// Writes to a broken pipe return an error instead of killing the process.
// The signal is caught, not ignored: a caught signal goes back to its default
// action in a program the process starts, an ignored one would stay ignored
// there. A disposition the program chose itself before is left as it is.
void catch_broken_pipe_signal();

// Ends the process at once with the given status, without running destructors.
[[noreturn]] void exit_process(int status);

}  // namespace proctor::platform
