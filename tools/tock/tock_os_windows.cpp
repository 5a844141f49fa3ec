#include "tock_os.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <memory>
// windows.h first: shellapi.h needs its declarations.
#include <windows.h>
#include <shellapi.h>

namespace tock {
namespace {

// Unpaired surrogates become U+FFFD: the UTF-8 checks downstream then see text.
std::string narrow(const wchar_t* text, int length) {
    if (length == 0) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

std::wstring widen(const std::string& text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), size);
    return result;
}

}  // namespace

// Lines end in "\n" alone and bodies on standard input arrive byte for byte.
void use_binary_streams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

// The C runtime's argv is in the ANSI code page: split the wide command line instead.
std::vector<std::string> program_arguments(int, char**) {
    int count = 0;
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> arguments(CommandLineToArgvW(GetCommandLineW(), &count),
                                                                     &LocalFree);
    std::vector<std::string> result;
    for (int i = 1; arguments != nullptr && i < count; ++i) {
        result.push_back(narrow(arguments.get()[i], static_cast<int>(std::wcslen(arguments.get()[i]))));
    }
    return result;
}

std::optional<std::string> environment_value(const char* name) {
    const wchar_t* value = _wgetenv(widen(name).c_str());
    if (value == nullptr) return std::nullopt;
    return narrow(value, static_cast<int>(std::wcslen(value)));
}

std::FILE* open_file(const std::string& path, const char* mode) {
    return _wfopen(widen(path).c_str(), widen(mode).c_str());
}

}  // namespace tock
