#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/io_status.hpp"
#include "report/byte_sink.hpp"
#include "term/color_terminal.hpp"

namespace proctor {

// One piece of a line: plain, or coloured with `color`.
struct Piece {
    std::string_view text;
    std::optional<Color> color = std::nullopt;
};

// Writes the console report in pieces: each piece is written whole and
// flushed at once, so a running test's head is visible while it runs.
class PieceWriter {
public:
    PieceWriter(ColorTerminal& terminal, bool use_color) : terminal_(terminal), use_color_(use_color) {}

    IoStatus plain(std::string_view piece);
    // Coloured only when colour is in use; otherwise the same as plain().
    IoStatus colored(std::string_view piece, Color color);

    // Pieces that follow each other with nothing in between, as one line is
    // written: the same bytes as writing each with plain() or colored(), but
    // neighbouring plain pieces (all of them when colour is not in use) go out
    // in a single write and flush. Nothing is held back: the call writes all
    // of them before it returns.
    IoStatus pieces(std::initializer_list<Piece> line);

    // Plain text of any length, put into the sink by `put_text`: written as
    // it is put, large parts without a copy (see StreamSink), then flushed.
    // Text of up to StreamSink::gather_limit bytes is one piece.
    IoStatus streamed(const std::function<void(ByteSink&)>& put_text);

private:
    ColorTerminal& terminal_;
    bool use_color_;
};

}  // namespace proctor
