#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace proctor {

// Text attributes of a console: foreground in the low four bits, background in
// the next four (bit values: 1 blue, 2 green, 4 red, 8 intensity).
using AttributeBits = std::uint16_t;

// Reads and sets the text attributes of the console behind standard output,
// as far as colours need them. (Whether standard output is a terminal at all
// is platform::stdout_is_terminal.)
class TextAttributes {
public:
    virtual ~TextAttributes() = default;
    // The screen buffer's current attributes, when they can be read.
    virtual std::optional<AttributeBits> attributes() const = 0;
    // Sets the attributes of text written from now on; false when that cannot be done.
    virtual bool set_attributes(AttributeBits attributes) = 0;
};

// The text attributes of this process's console. On Linux they cannot be read or
// set: colours on Linux come only from terminal descriptions.
std::unique_ptr<TextAttributes> open_stdout_text_attributes();

}  // namespace proctor
