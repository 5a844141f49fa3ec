/*
 * Writes console text piece by piece to a ColorTerminal, flushing after each piece. `pieces`
 * gathers neighbouring plain text into single writes, and `streamed` passes a StreamSink to a
 * callback. Any error stops the call at once, and nothing more is written.
 */
#include "report/piece_writer.hpp"

#include <string>

#include "report/stream_sink.hpp"

namespace proctor {

IoStatus PieceWriter::plain(std::string_view piece) {
    if (auto error = terminal_.write(piece)) return error;
    return terminal_.flush();
}

IoStatus PieceWriter::colored(std::string_view piece, Color color) {
    if (!use_color_) return plain(piece);
    // Whether the terminal could change colours does not matter here; only its errors do.
    if (auto set = terminal_.set_foreground(color); !set) return set.error();
    if (auto error = terminal_.write(piece)) return error;
    // The colour is reset right after the text so it cannot spill into the next piece. If the
    // write fails, the reset is not tried.
    if (auto reset = terminal_.reset_colors(); !reset) return reset.error();
    return terminal_.flush();
}

IoStatus PieceWriter::pieces(std::initializer_list<Piece> line) {
    std::string gathered;
    for (const Piece& piece : line) {
        // A piece with no colour, or any piece when colour is off, joins the gathered text.
        if (!piece.color || !use_color_) {
            gathered += piece.text;
            continue;
        }
        // Gathered text is written before the coloured piece so that the byte order stays as
        // given.
        if (!gathered.empty()) {
            if (auto error = plain(gathered)) return error;
            gathered.clear();
        }
        if (auto error = colored(piece.text, *piece.color)) return error;
    }
    // An empty tail, such as a line ending in a coloured piece, causes no empty write.
    if (gathered.empty()) return {};
    return plain(gathered);
}

IoStatus PieceWriter::streamed(const std::function<void(ByteSink&)>& put_text) {
    StreamSink sink(terminal_);
    put_text(sink);
    // The flush happens only after finish() succeeds. An error from the sink is returned instead.
    if (auto error = sink.finish()) return error;
    return terminal_.flush();
}

}  // namespace proctor
