#include "report/piece_writer.hpp"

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
    if (auto reset = terminal_.reset_colors(); !reset) return reset.error();
    return terminal_.flush();
}

}  // namespace proctor
