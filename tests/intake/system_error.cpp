/*
 * Maps std::error_code values onto SystemError kinds and renders a SystemError as one line of
 * debug text. from_error_code keeps the code's number and message alongside the kind and an
 * optional path. debug_rendering leaves out the code and path fields when they are absent, and
 * quotes text through debug_quoted.
 */
#include "intake/system_error.hpp"

#include <cstdio>

#include <proctor_shared/path_text.hpp>

namespace intake {
namespace {

SystemError::Kind kind_of(std::error_code code) {
    if (code == std::errc::no_such_file_or_directory) return SystemError::Kind::not_found;
    // Both errno-style "permission denied" and "operation not permitted" map to the same
    // permission_denied kind.
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted) {
        return SystemError::Kind::permission_denied;
    }
    if (code == std::errc::file_exists) return SystemError::Kind::already_exists;
    if (code == std::errc::address_in_use) return SystemError::Kind::address_in_use;
    return SystemError::Kind::other;
}

std::string_view kind_name(SystemError::Kind kind) {
    switch (kind) {
        case SystemError::Kind::not_found: return "NotFound";
        case SystemError::Kind::permission_denied: return "PermissionDenied";
        case SystemError::Kind::already_exists: return "AlreadyExists";
        case SystemError::Kind::address_in_use: return "AddressInUse";
        // other falls through to the shared return after the switch, which also covers any value
        // outside the listed enumerators.
        case SystemError::Kind::other: break;
    }
    return "Other";
}

}  // namespace

SystemError SystemError::from_error_code(std::error_code code, std::optional<std::filesystem::path> path) {
    return SystemError{kind_of(code), code.value(), code.message(), std::move(path)};
}

std::string SystemError::debug_rendering() const {
    std::string text = "SystemError { kind: " + std::string(kind_name(kind));
    if (os_code) text += ", code: " + std::to_string(*os_code);
    text += ", message: " + debug_quoted(message);
    if (path) text += ", path: " + debug_quoted(proctor::path_to_utf8(*path));
    return text + " }";
}

std::string debug_quoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\t': quoted += "\\t"; break;
            default:
                // The cast makes bytes from 0x80 up count as large values rather than negative
                // ones, so UTF-8 text passes through unchanged. Other control bytes and DEL become
                // \x followed by two lowercase hex digits: byte 0x01 gives "\x01" and 0x7f gives
                // "\x7f".
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    quoted += escaped;
                } else {
                    quoted.push_back(c);
                }
        }
    }
    return quoted + "\"";
}

}  // namespace intake
