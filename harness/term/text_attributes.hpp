#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace proctor {

// Text attributes of a console: foreground in the low four bits, background in
// the next four (bit values: 1 blue, 2 green, 4 red, 8 intensity).
using ConsoleAttributes = std::uint16_t;

// The console behind standard output, as far as colours need it. (Whether
// standard output is a terminal at all is platform::stdout_is_terminal.)
class Console {
public:
    virtual ~Console() = default;
    // The screen buffer's current attributes, when they can be read.
    virtual std::optional<ConsoleAttributes> attributes() const = 0;
    // Sets the attributes of text written from now on; false when that cannot be done.
    virtual bool set_attributes(ConsoleAttributes attributes) = 0;
};

// The console of this process's standard output. On Linux it cannot read or set
// attributes: colours on Linux come only from terminal descriptions.
std::unique_ptr<Console> open_stdout_console();

}  // namespace proctor
