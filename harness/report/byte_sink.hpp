#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace proctor {

// Where report text is put piece by piece: a string while the run goes on, a
// descriptor through a fixed buffer when the process ends in the middle of a
// run. The put_* helpers below and the text forms built on them allocate
// nothing of their own, so they serve both.
class ByteSink {
public:
    virtual void put(std::string_view bytes) = 0;

protected:
    ~ByteSink() = default;
};

class StringSink final : public ByteSink {
public:
    explicit StringSink(std::string& text) : text_(text) {}
    void put(std::string_view bytes) override { text_.append(bytes); }

private:
    std::string& text_;
};

// Gathers bytes in a buffer inside the object (on the stack of whoever makes
// it) and writes them with platform::write_all_at_end when the buffer is full
// and when the object ends. Safe in a signal handler. Write errors are
// dropped: at the end of the process nothing is left to report them to.
class EndingSink final : public ByteSink {
public:
    explicit EndingSink(int fd) : fd_(fd) {}
    ~EndingSink() { flush(); }
    EndingSink(const EndingSink&) = delete;
    EndingSink& operator=(const EndingSink&) = delete;

    void put(std::string_view bytes) override;
    void flush() noexcept;

private:
    int fd_;
    std::size_t used_ = 0;
    char buffer_[4096];
};

// Puts bytes into a file from `offset` on, with positioned writes
// (platform::write_all_at), through a buffer its owner provides: puts are
// gathered and go out together when the buffer is full and at finish(); a put
// larger than the buffer is written as it stands. With a buffer on the stack
// it is safe in a signal handler. After a failed write further puts are dropped.
class PositionedSink final : public ByteSink {
public:
    PositionedSink(int fd, std::uint64_t offset, std::span<char> buffer)
        : fd_(fd), written_to_(offset), buffer_(buffer) {}

    void put(std::string_view bytes) override;
    // Writes what is gathered. Answers 0, or the error code of the first write
    // that failed (platform::file_error tells what it means).
    unsigned long finish() noexcept;
    // Where the file's bytes end once everything put so far is written.
    std::uint64_t end() const { return written_to_ + used_; }

private:
    void write(std::string_view bytes) noexcept;

    int fd_;
    std::uint64_t written_to_;
    std::span<char> buffer_;
    std::size_t used_ = 0;
    unsigned long error_ = 0;
};

// The number in decimal digits.
void put_decimal(ByteSink& out, std::uint64_t value);

// Seconds with `decimals` decimals (0 to 9), rounded to the nearest: "1.50" with two.
void put_seconds(ByteSink& out, std::chrono::nanoseconds duration, int decimals);

// Seconds as a number with every decimal it has, up to nine: "2", "0.0123".
void put_exact_seconds(ByteSink& out, std::chrono::nanoseconds duration);

// The bytes decoded as UTF-8, each invalid sequence as U+FFFD (the same text
// as to_utf8_lossy).
void put_utf8_lossy(ByteSink& out, std::string_view bytes);

}  // namespace proctor
