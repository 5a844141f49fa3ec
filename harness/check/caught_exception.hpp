#pragma once

#include <optional>
#include <string_view>

namespace proctor {

// The text of the exception being handled, without allocating: the failure
// stop's message, a std::exception's what(), a fixed text for a skip (which
// only a test's own thread may raise, see skip_elsewhere_text); nothing for
// anything else. Call only inside a handler.
std::optional<std::string_view> caught_exception_text() noexcept;

// What a skip that reaches a guard other than its test's own says.
inline constexpr std::string_view skip_elsewhere_text =
    "proctor::skip() was called on a thread other than the test's own, which alone can skip the test";

}  // namespace proctor
