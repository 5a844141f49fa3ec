#pragma once

#include <cstdint>

#include "core/output_stream.hpp"

namespace proctor {

// Colours are the eight basic terminal colours (0-7) and their bright forms (8-15).
using Color = std::uint8_t;

namespace colors {
inline constexpr Color black = 0;
inline constexpr Color red = 1;
inline constexpr Color green = 2;
inline constexpr Color yellow = 3;
inline constexpr Color blue = 4;
inline constexpr Color magenta = 5;
inline constexpr Color cyan = 6;
inline constexpr Color white = 7;
}  // namespace colors

// Standard output with two colour operations. The colour operations answer
// whether the terminal could do it; callers may ignore that answer.
class ColorTerminal : public OutputStream {
public:
    virtual IoResult<bool> set_foreground(Color color) = 0;
    virtual IoResult<bool> reset_colors() = 0;
};

// A terminal that cannot change colours: everything is written plain.
class PlainTerminal final : public ColorTerminal {
public:
    explicit PlainTerminal(OutputStream& output) : output_(output) {}
    IoResult<bool> set_foreground(Color) override { return false; }
    IoResult<bool> reset_colors() override { return false; }
    IoStatus write(std::string_view bytes) override { return output_.write(bytes); }
    IoStatus flush() override { return output_.flush(); }

private:
    OutputStream& output_;
};

}  // namespace proctor
