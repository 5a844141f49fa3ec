/*
 * Drives colour through console attribute bits. The constructor decodes the console's current
 * attributes into default colours. Each colour change stores the wanted colour and then rewrites
 * the whole attribute byte, with the foreground in the low four bits and the background in the
 * high four. Writes and flushes pass straight to the wrapped stream.
 */
#include "term/attribute_terminal.hpp"

#include <array>
#include <utility>

namespace proctor {
namespace {

// Colour number to console bits and back: the table is its own inverse.
constexpr std::array<std::uint8_t, 8> console_bit_table = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr AttributeBits intensity_bit = 8;

AttributeBits console_bits(Color color) {
    // For example, bright green (10) gives table[10 % 8] = table[2] = 2, plus the intensity bit 8,
    // so 0xA.
    return console_bit_table[color % 8] | (color >= 8 ? intensity_bit : 0);
}

Color color_of_bits(AttributeBits bits) {
    // This is the inverse of console_bits: 0xA gives table[2] + 8 = 10.
    return static_cast<Color>(console_bit_table[bits & 7] + ((bits & intensity_bit) != 0 ? 8 : 0));
}

}  // namespace

AttributeTerminal::AttributeTerminal(OutputStream& output, std::unique_ptr<TextAttributes> console)
    : output_(output), console_(std::move(console)) {
    if (auto attributes = console_->attributes()) {
        default_foreground_ = color_of_bits(*attributes & 0xF);
        default_background_ = color_of_bits((*attributes >> 4) & 0xF);
    }
    foreground_ = default_foreground_;
    background_ = default_background_;
}

IoResult<bool> AttributeTerminal::set_foreground(Color color) {
    foreground_ = color;
    apply();
    return true;
}

IoResult<bool> AttributeTerminal::reset_colors() {
    foreground_ = default_foreground_;
    background_ = default_background_;
    apply();
    return true;
}

void AttributeTerminal::apply() {
    (void)output_.flush();
    (void)console_->set_attributes(static_cast<AttributeBits>(console_bits(foreground_) |
                                                                  (console_bits(background_) << 4)));
}

}  // namespace proctor
