#pragma once

// The backtrace text, the same on every OS; each OS twin of capture_backtrace()
// captures the frames and says what one frame is.

#include <cstdint>
#include <span>
#include <string>

namespace proctor::platform {

// "stack backtrace:" and one line per frame, numbered from 0 in four columns
// ("   0: "), followed by what `describe` says of the frame.
std::string backtrace_text(std::span<void* const> frames, std::string (*describe)(void* address));

// `value` as "0x" and lowercase hex digits.
std::string hex(std::uintptr_t value);

}  // namespace proctor::platform
