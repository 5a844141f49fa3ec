/*
 * Chooses the colour terminal for standard output. description_for resolves TERM to a parsed
 * description, falling back to the built-in cygwin one under mintty. open_stdout_terminal wraps
 * that description in a CapabilityTerminal or, without one, uses an AttributeTerminal over the
 * console text attributes.
 */
#include "term/open_stdout_terminal.hpp"

#include <fstream>
#include <optional>
#include <string>

#include "term/attribute_terminal.hpp"
#include "term/capability_terminal.hpp"
#include "term/find_terminal_description.hpp"
#include "term/parse_terminal_description.hpp"
#include "term/text_attributes.hpp"

namespace proctor {
namespace {

// Header sizes are 16-bit, so the standard part of a description ends within
// this many bytes; anything after it is never read.
constexpr std::size_t description_read_limit = std::size_t{1} << 17;

std::optional<std::string> read_description_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    // The buffer is sized to the limit and then shrunk to gcount. A file shorter than 131072 bytes
    // sets eof and fail but not bad, so its bytes are kept.
    std::string bytes(description_read_limit, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

std::optional<TerminalDescription> description_for(const Environment& environment) {
    const auto term = environment.get("TERM");
    // Without TERM, the mintty fallback is not reached either.
    if (!term) return std::nullopt;
    if (auto path = find_terminal_description(*term, environment)) {
        if (auto bytes = read_description_file(*path)) {
            if (auto description = parse_terminal_description(*bytes)) return description;
        }
    }
    if (environment.get("MSYSCON") == "mintty.exe") return builtin_cygwin_description();
    return std::nullopt;
}

}  // namespace

std::unique_ptr<ColorTerminal> open_stdout_terminal(const Environment& environment, OutputStream& standard_output) {
    if (auto description = description_for(environment)) {
        return std::make_unique<CapabilityTerminal>(standard_output, std::move(*description));
    }
    return std::make_unique<AttributeTerminal>(standard_output, open_stdout_text_attributes());
}

}  // namespace proctor
