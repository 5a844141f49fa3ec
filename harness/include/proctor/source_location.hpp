#pragma once

#include <proctor/required_standard.hpp>

#include <cstdint>
#include <string_view>

#if !__has_builtin(__builtin_COLUMN)
#include <source_location>
#endif

namespace proctor {

// Where a failure was raised. clang 14 has no std::source_location and g++ 12
// has no __builtin_COLUMN, so each compiler gets the form it knows. The file
// name comes from __builtin_FILE, whose literal lets the compiler measure the
// name while compiling: a defaulted location costs a call next to nothing.
struct SourceLocation {
    std::string_view file;
    std::uint32_t line = 0;
    std::uint32_t column = 0;

#if __has_builtin(__builtin_COLUMN)
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            std::uint32_t line = __builtin_LINE(),
                                            std::uint32_t column = __builtin_COLUMN()) noexcept {
        return SourceLocation{file, line, column};
    }
#else
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            std::source_location where = std::source_location::current()) noexcept {
        return SourceLocation{file, where.line(), where.column()};
    }
#endif

    friend constexpr bool operator==(const SourceLocation&, const SourceLocation&) = default;
};

}  // namespace proctor
