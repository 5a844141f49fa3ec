#pragma once

#include <memory>

#include "term/color_terminal.hpp"
#include "term/text_attributes.hpp"

namespace proctor {

// Colours through the attributes of a console rather than escape sequences.
// The default colours are read once, at creation (white on black when they
// cannot be read). Each change flushes the output first, so that text written
// before it keeps its colours; console and flush failures are ignored, so a
// console that cannot set attributes gives plain output.
class AttributeTerminal final : public ColorTerminal {
public:
    AttributeTerminal(OutputStream& output, std::unique_ptr<TextAttributes> console);

    IoResult<bool> set_foreground(Color color) override;
    IoResult<bool> reset_colors() override;
    IoStatus write(std::string_view bytes) override { return output_.write(bytes); }
    IoStatus flush() override { return output_.flush(); }

private:
    void apply();

    OutputStream& output_;
    std::unique_ptr<TextAttributes> console_;
    Color default_foreground_ = colors::white;
    Color default_background_ = colors::black;
    Color foreground_;
    Color background_;
};

}  // namespace proctor
