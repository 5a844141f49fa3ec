#pragma once

#include <string>

namespace proctor::platform {

// The calling thread's stack as text, innermost frame first (sanitizer builds
// may show this function's own frame first):
//   stack backtrace:
//      0: proctor::format_failure_report(...)
//      ...
//      4: <unknown> [build/bin/fixture+0x2f3c]
// A frame shows its function (demangled) when the program exports its
// symbols, and its module with the offset in it when it does not (always so
// on Windows, whose executables keep no symbol table to ask at run time).
std::string capture_backtrace();

// A symbol as written in source, or the symbol itself when it is no mangled name.
std::string demangle(const char* symbol);

// The type of the exception currently being handled, or "unknown" outside a handler.
std::string current_exception_type_name();

}  // namespace proctor::platform
