#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace intake {

// How a child process ended: with an exit code, or (POSIX) killed by a signal.
// Only exit code 0 is success; a child that a signal ended never succeeded.
class ExitStatus {
public:
    static constexpr ExitStatus exited(std::uint32_t code) { return ExitStatus(code, false); }
    static constexpr ExitStatus killed_by_signal(int signal) {
        return ExitStatus(static_cast<std::uint32_t>(signal), true);
    }

    bool success() const { return !signalled_ && value_ == 0; }
    std::optional<std::uint32_t> code() const { return signalled_ ? std::nullopt : std::optional(value_); }

    // "ExitStatus(ExitStatus(1))" for exit code 1; "ExitStatus(ExitStatus(signal 9))"
    // for a child killed by signal 9.
    std::string debug_rendering() const;

    friend constexpr bool operator==(const ExitStatus&, const ExitStatus&) = default;

private:
    constexpr ExitStatus(std::uint32_t value, bool signalled) : value_(value), signalled_(signalled) {}
    std::uint32_t value_;
    bool signalled_;
};

}  // namespace intake
