#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <proctor_shared/result.hpp>

namespace proctor {

// Why a capability string could not be expanded; the text is shown to users.
struct ExpansionError {
    std::string text;

    friend bool operator==(const ExpansionError&, const ExpansionError&) = default;
};

// The bytes to write, or why there are none.
using Expansion = Result<std::string, ExpansionError>;

// Expands a terminfo parameterized string ("\x1b[3%p1%dm") with up to nine
// numeric parameters; missing ones are 0 and further ones are ignored. The
// evaluation stack holds signed 32-bit numbers; arithmetic wraps around, and
// division or remainder by zero gives 0. Variables start at 0 on every call.
// There are no text parameters, so "%s" and "%l" always fail; so does "%c" of a
// number outside 0-255 ("Formatting argument out of range"). Field widths and
// precisions above 4096 are refused, which bounds the output to a few kilobytes
// per format operation.
Expansion expand_capability(std::string_view capability, std::span<const std::int32_t> parameters = {});

}  // namespace proctor
