#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <proctor/proctor.hpp>
#include <proctor_shared/result.hpp>

#include "intake/system_error.hpp"

namespace reminder_ingest {

// The message of a setup step that should not fail in a sound environment.
inline constexpr std::string_view unwrap_message = "called `Result::unwrap()` on an `Err` value";

// The value of `result`, or a stop at `where` with "<message>: <error's debug rendering>".
template <class T, class E>
T expect(proctor::Result<T, E> result, std::string_view message, proctor::SourceLocation where) {
    if (!result) proctor::fail(std::string(message) + ": " + result.error().debug_rendering(), where);
    return std::move(result.value());
}

template <class T, class E>
T unwrap(proctor::Result<T, E> result, proctor::SourceLocation where) {
    return expect(std::move(result), unwrap_message, where);
}

inline void unwrap(const intake::SystemStatus& status, proctor::SourceLocation where) {
    if (status) proctor::fail(std::string(unwrap_message) + ": " + status->debug_rendering(), where);
}

}  // namespace reminder_ingest
