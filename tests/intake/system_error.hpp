#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <proctor_shared/result.hpp>

namespace intake {

// A failed call into the operating system (file system, processes), with the
// path it concerned when there is one.
struct SystemError {
    enum class Kind : unsigned char { not_found, permission_denied, already_exists, address_in_use, other };

    Kind kind = Kind::other;
    std::optional<int> os_code;  // absent for errors this program raises itself
    std::string message;
    std::optional<std::filesystem::path> path;

    // `code` is what the platform's calls report (errno, or GetLastError on
    // Windows); defined with the platform's other calls (host_*.cpp).
    static SystemError from_os(int code, std::optional<std::filesystem::path> path = std::nullopt);
    static SystemError from_error_code(std::error_code code, std::optional<std::filesystem::path> path = std::nullopt);

    // SystemError { kind: NotFound, code: 2, message: "No such file or directory", path: "/tmp/x" }
    // (code and path are left out when absent).
    std::string debug_rendering() const;
};

// Empty means done.
using SystemStatus = std::optional<SystemError>;

template <class T>
using SystemResult = proctor::Result<T, SystemError>;

// A text in double quotes with backslash, double quote and control characters
// escaped, so that a debug rendering shows exactly what the value holds.
std::string debug_quoted(std::string_view text);

}  // namespace intake
