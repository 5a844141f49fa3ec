/*
 * Implements the byte sinks and the text helpers that allocate nothing. EndingSink and
 * PositionedSink copy each put into a fixed buffer and write the buffer to their descriptor when
 * it fills. put_decimal, put_seconds, put_exact_seconds and put_utf8_lossy build their digits in
 * small arrays on the stack and hand the result to any ByteSink through put.
 */
#include "report/byte_sink.hpp"

#include <cstring>

#include "core/utf8_sequence.hpp"
#include "platform/file.hpp"
#include "platform/process.hpp"

namespace proctor {

void EndingSink::put(std::string_view bytes) {
    while (!bytes.empty()) {
        // The buffer is flushed only when a put finds it already full, so a put that exactly fills
        // it stays gathered until the next put or the destructor's flush.
        if (used_ == sizeof buffer_) flush();
        const std::size_t room = sizeof buffer_ - used_;
        // With 5000 bytes and an empty 4096-byte buffer, the first pass copies 4096 bytes and the
        // second flushes them, then copies the other 904.
        const std::size_t taken = bytes.size() < room ? bytes.size() : room;
        std::memcpy(buffer_ + used_, bytes.data(), taken);
        used_ += taken;
        bytes.remove_prefix(taken);
    }
}

void EndingSink::flush() noexcept {
    (void)platform::write_all_at_end(fd_, std::string_view(buffer_, used_));
    used_ = 0;
}

void PositionedSink::put(std::string_view bytes) {
    if (bytes.empty()) return;
    // A piece larger than the whole buffer can never be gathered. The bytes already gathered go
    // out first so the file keeps the order of the puts, and then the piece is written at the
    // offset that follows them.
    if (bytes.size() > buffer_.size()) {
        (void)finish();
        write(bytes);
        return;
    }
    // After finish() used_ is 0, and the piece is no larger than the buffer, so the memcpy below
    // always fits.
    if (bytes.size() > buffer_.size() - used_) (void)finish();
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

unsigned long PositionedSink::finish() noexcept {
    const std::size_t gathered = used_;
    used_ = 0;
    write(std::string_view(buffer_.data(), gathered));
    return error_;
}

void PositionedSink::write(std::string_view bytes) noexcept {
    // Only the first failure is kept. Later writes are skipped, but written_to_ still advances, so
    // end() keeps reporting where the bytes would have ended.
    if (error_ == 0 && !bytes.empty()) error_ = platform::write_all_at(fd_, written_to_, bytes);
    written_to_ += bytes.size();
}

void put_decimal(ByteSink& out, std::uint64_t value) {
    // Twenty digits hold the largest uint64_t, 18446744073709551615. Digits fill the array from
    // its end, and the do-while gives "0" for zero.
    char digits[20];
    std::size_t first = sizeof digits;
    do {
        digits[--first] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    out.put(std::string_view(digits + first, sizeof digits - first));
}

void put_seconds(ByteSink& out, std::chrono::nanoseconds duration, int decimals) {
    std::uint64_t unit = 1'000'000'000;
    // unit is the number of nanoseconds in the last decimal shown: with 2 decimals it is
    // 10'000'000.
    for (int i = 0; i < decimals; ++i) unit /= 10;
    const auto count = static_cast<std::uint64_t>(duration.count() < 0 ? 0 : duration.count());
    // Rounds half up. For 1'495'000'000 ns and 2 decimals, (1'495'000'000 + 5'000'000) /
    // 10'000'000 = 150; then 150 / 100 gives "1" and 150 % 100 gives "50", so the text is "1.50".
    const std::uint64_t rounded = (count + unit / 2) / unit;
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    put_decimal(out, rounded / scale);
    if (decimals == 0) return;
    out.put(".");
    char fraction[9];
    std::uint64_t rest = rounded % scale;
    // The fraction is filled from the right with zero padding, so a remainder of 5 with 2 decimals
    // gives "05".
    for (int i = decimals - 1; i >= 0; --i) {
        fraction[i] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    out.put(std::string_view(fraction, static_cast<std::size_t>(decimals)));
}

void put_exact_seconds(ByteSink& out, std::chrono::nanoseconds duration) {
    const auto count = static_cast<std::uint64_t>(duration.count() < 0 ? 0 : duration.count());
    put_decimal(out, count / 1'000'000'000);
    std::uint64_t nanoseconds = count % 1'000'000'000;
    // Whole seconds are printed with no point.
    if (nanoseconds == 0) return;
    char fraction[9];
    for (int i = 8; i >= 0; --i) {
        fraction[i] = static_cast<char>('0' + nanoseconds % 10);
        nanoseconds /= 10;
    }
    std::size_t length = 9;
    while (fraction[length - 1] == '0') --length;
    out.put(".");
    out.put(std::string_view(fraction, length));
}

void put_utf8_lossy(ByteSink& out, std::string_view bytes) {
    std::size_t valid_from = 0;
    // Valid sequences are not copied one by one; a run of them goes out only when an invalid
    // sequence or the end is reached.
    for (std::size_t at = 0; at < bytes.size();) {
        const int length = utf8_sequence_length(bytes, at);
        if (length > 0) {
            at += static_cast<std::size_t>(length);
            continue;
        }
        out.put(bytes.substr(valid_from, at - valid_from));
        out.put("\xEF\xBF\xBD");
        // -length covers the whole invalid sequence, so each invalid sequence becomes one
        // replacement character.
        at += static_cast<std::size_t>(-length);
        valid_from = at;
    }
    out.put(bytes.substr(valid_from));
}

}  // namespace proctor
