#pragma once

#include <string_view>

#include "core/io_status.hpp"
#include "term/color_terminal.hpp"

namespace proctor {

// Writes the console report in pieces: each piece is written whole and
// flushed at once, so a running test's head is visible while it runs.
class PieceWriter {
public:
    PieceWriter(ColorTerminal& terminal, bool use_color) : terminal_(terminal), use_color_(use_color) {}

    IoStatus plain(std::string_view piece);
    // Coloured only when colour is in use; otherwise the same as plain().
    IoStatus colored(std::string_view piece, Color color);

private:
    ColorTerminal& terminal_;
    bool use_color_;
};

}  // namespace proctor
