/*
 * Gathers small puts into one buffer and writes it in one call. A put that does not fit sends the
 * buffer first; it is then gathered anew or, at the limit or above, written directly.
 */
#include "report/stream_sink.hpp"

namespace proctor {

void StreamSink::put(std::string_view bytes) {
    if (error_) return;
    if (gathered_.size() + bytes.size() <= gather_limit) {
        gathered_.append(bytes);
        return;
    }
    write(gathered_);
    gathered_.clear();
    if (bytes.size() < gather_limit) {
        gathered_.append(bytes);
    } else {
        write(bytes);
    }
}

IoStatus StreamSink::finish() {
    if (!gathered_.empty()) write(gathered_);
    gathered_.clear();
    return error_;
}

void StreamSink::write(std::string_view bytes) {
    if (!error_ && !bytes.empty()) error_ = output_.write(bytes);
}

}  // namespace proctor
