/*
 * Captures the calling thread's stack with backtrace() and names each return address through
 * dladdr. A frame gets the demangled exported symbol when one is found, otherwise the containing
 * module and the offset into it, or the bare address when no module matches. Laying out the list
 * is left to backtrace_text.
 */
#include "platform/backtrace.hpp"

#include <array>
#include <cstdint>
#include <dlfcn.h>
#include <execinfo.h>

#include "platform/backtrace_text.hpp"

namespace proctor::platform {
namespace {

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
    // At most 128 frames are kept, so deeper stacks lose their outermost frames.
    const int count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    const std::span<void* const> captured(frames.data(), static_cast<std::size_t>(count));
    // Frame 0 is this function.
    return backtrace_text(captured.empty() ? captured : captured.subspan(1), describe_frame);
}

}  // namespace proctor::platform
