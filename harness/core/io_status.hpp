#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace proctor {

// A failed read or write. `description` is what users see after "error: ".
struct IoError {
    enum class Kind : unsigned char { os, invalid_data, other };

    Kind kind = Kind::other;
    int os_code = 0;  // errno (or the Windows error code) for Kind::os
    std::string description;

    static IoError from_os(int code);  // description: "<system message> (os error <code>)"
    static IoError invalid_data(std::string text) { return IoError{Kind::invalid_data, 0, std::move(text)}; }
    static IoError other(std::string text) { return IoError{Kind::other, 0, std::move(text)}; }
};

// The answer of an operation that only writes: empty means done.
//   if (auto error = out.write(piece)) return error;
using IoStatus = std::optional<IoError>;

// The answer of an operation that yields a value or a write error.
template <class T>
class IoResult {
public:
    IoResult(T value) : state_(std::move(value)) {}
    IoResult(IoError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    const IoError& error() const { return std::get<1>(state_); }
    IoStatus status() const { return ok() ? IoStatus{} : IoStatus{error()}; }

private:
    std::variant<T, IoError> state_;
};

}  // namespace proctor
