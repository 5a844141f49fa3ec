/*
 * A ColorTerminal that records everything into one string instead of a device, so tests can
 * compare rendered output as plain text.
 */
#pragma once

#include <string>
#include <string_view>

#include "term/color_terminal.hpp"

namespace proctor::testing {

// Renders colour changes as markers, "<2>ok</>", and, when asked, each flush as "|".
class RecordingTerminal final : public ColorTerminal {
public:
    explicit RecordingTerminal(bool mark_flushes = false) : mark_flushes_(mark_flushes) {}

    // Colours are written by number. Every call here reports success, so no test sees an I/O error
    // from this terminal.
    IoResult<bool> set_foreground(Color color) override {
        text_ += "<" + std::to_string(color) + ">";
        return true;
    }
    IoResult<bool> reset_colors() override {
        text_ += "</>";
        return true;
    }
    IoStatus write(std::string_view bytes) override {
        text_.append(bytes);
        return {};
    }
    IoStatus flush() override {
        if (mark_flushes_) text_ += "|";
        return {};
    }
    const std::string& text() const { return text_; }

private:
    bool mark_flushes_;
    std::string text_;
};

}  // namespace proctor::testing
