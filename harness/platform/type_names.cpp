/*
 * Turns the compiler's mangled type names into their source form through the C++ ABI, falling back
 * to the raw name whenever demangling fails.
 */
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "platform/backtrace.hpp"

namespace proctor::platform {

std::string demangle(const char* symbol) {
    int status = 0;
    // The demangled text is malloc'd, so free releases it.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(symbol, nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(symbol);
}

std::string current_exception_type_name() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    return type != nullptr ? demangle(type->name()) : "unknown";
}

}  // namespace proctor::platform
