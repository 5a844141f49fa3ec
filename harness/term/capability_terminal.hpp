#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "term/color_terminal.hpp"
#include "term/terminal_description.hpp"

namespace proctor {

// Colours through the escape sequences of a terminal description, written
// into the output stream: "setaf" sets the foreground, the first of "sgr0",
// "sgr" and "op" resets. Colours 8-15 fall back to 0-7 when the terminal has
// fewer colours; the count is "colors" when the description has both "setaf"
// and "setab", else 0. A string that cannot be expanded is a write error of
// kind invalid_data carrying the expansion's message.
class CapabilityTerminal final : public ColorTerminal {
public:
    CapabilityTerminal(OutputStream& output, TerminalDescription description);

    IoResult<bool> set_foreground(Color color) override;
    IoResult<bool> reset_colors() override;
    IoStatus write(std::string_view bytes) override { return output_.write(bytes); }
    IoStatus flush() override { return output_.flush(); }

private:
    IoResult<bool> write_capability(const std::string& capability, std::span<const std::int32_t> parameters);

    OutputStream& output_;
    TerminalDescription description_;
    std::uint32_t color_count_;
};

}  // namespace proctor
