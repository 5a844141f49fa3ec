#include "platform/backtrace.hpp"

#include <windows.h>

#include <array>
#include <cstdint>

#include <proctor_shared/utf16.hpp>

#include "platform/backtrace_text.hpp"

namespace proctor::platform {
namespace {

// An executable keeps no symbol table to ask at run time: a frame shows the
// module it lies in and its offset there, for a debugger or addr2line.
std::string describe_frame(void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module)) {
        return "<unknown> [" + hex(at) + "]";
    }
    std::array<wchar_t, 32768> name{};
    const DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    const std::string file = length == 0 ? "?" : from_wide(std::wstring_view(name.data(), length));
    return "<unknown> [" + file + "+" + hex(at - reinterpret_cast<std::uintptr_t>(module)) + "]";
}

}  // namespace

std::string capture_backtrace() {
    std::array<void*, 62> frames{};  // the most CaptureStackBackTrace takes on older systems
    // Frame 0 would be this function.
    const USHORT count = CaptureStackBackTrace(1, static_cast<DWORD>(frames.size()), frames.data(), nullptr);
    return backtrace_text(std::span<void* const>(frames.data(), count), describe_frame);
}

}  // namespace proctor::platform
