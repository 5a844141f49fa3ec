/*
 * Produces colour changes by expanding capability strings from a TerminalDescription and writing
 * the result to the wrapped stream. The constructor works out the colour count once.
 * set_foreground and reset_colors each choose a string and pass it to write_capability, which
 * expands it with the given parameters. An answer of false means the description offers no way to
 * do it, and an error means expansion or writing failed.
 */
#include "term/capability_terminal.hpp"

#include <array>
#include <utility>

#include "term/expand_capability.hpp"

namespace proctor {
namespace {

std::uint32_t color_count_of(const TerminalDescription& description) {
    if (!description.strings.contains("setaf") || !description.strings.contains("setab")) return 0;
    const auto colors = description.numbers.find("colors");
    return colors == description.numbers.end() ? 0 : colors->second;
}

}  // namespace

CapabilityTerminal::CapabilityTerminal(OutputStream& output, TerminalDescription description)
    : output_(output), description_(std::move(description)), color_count_(color_count_of(description_)) {}

IoResult<bool> CapabilityTerminal::set_foreground(Color color) {
    // Bright colours fold to their basic forms only when the count leaves them out. With 8
    // colours, 10 becomes 2; with 16 it stays 10; 16 itself never folds and is refused.
    if (color >= 8 && color <= 15 && color >= color_count_) color -= 8;
    if (color >= color_count_) return false;
    const auto setaf = description_.strings.find("setaf");
    if (setaf == description_.strings.end()) return false;
    const std::array<std::int32_t, 1> parameters{color};
    return write_capability(setaf->second, parameters);
}

IoResult<bool> CapabilityTerminal::reset_colors() {
    for (const char* name : {"sgr0", "sgr", "op"}) {
        const auto found = description_.strings.find(name);
        // Reset strings get no parameters, so any %p in them reads 0 in the expander.
        if (found != description_.strings.end()) return write_capability(found->second, {});
    }
    return false;
}

IoResult<bool> CapabilityTerminal::write_capability(const std::string& capability,
                                                    std::span<const std::int32_t> parameters) {
    Expansion expansion = expand_capability(capability, parameters);
    if (!expansion) return IoError::invalid_data(std::move(expansion).error().text);
    if (auto error = output_.write(expansion.value())) return std::move(*error);
    return true;
}

}  // namespace proctor
