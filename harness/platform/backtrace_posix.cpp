#include "platform/backtrace.hpp"

#include <array>
#include <cstdint>
#include <dlfcn.h>
#include <execinfo.h>

namespace proctor::platform {
namespace {

std::string hex(std::uintptr_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + text;
}

std::string describe_frame(void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0) return "<unknown> [" + hex(reinterpret_cast<std::uintptr_t>(address)) + "]";
    if (info.dli_sname != nullptr) return demangle(info.dli_sname);
    const std::uintptr_t offset =
        reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return "<unknown> [" + std::string(info.dli_fname != nullptr ? info.dli_fname : "?") + "+" + hex(offset) + "]";
}

}  // namespace

std::string capture_backtrace() {
    std::array<void*, 128> frames{};
    const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    std::string text = "stack backtrace:\n";
    // Frame 0 is this function.
    std::size_t index = 0;
    for (std::size_t frame = 1; frame < static_cast<std::size_t>(count); ++frame, ++index) {
        const std::string number = std::to_string(index);
        text += std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + ": " +
                describe_frame(frames[frame]) + "\n";
    }
    return text;
}

}  // namespace proctor::platform
