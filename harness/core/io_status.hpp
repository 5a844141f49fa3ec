#pragma once

#include <optional>
#include <string>
#include <utility>

#include <proctor_shared/result.hpp>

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
using IoResult = Result<T, IoError>;

}  // namespace proctor
