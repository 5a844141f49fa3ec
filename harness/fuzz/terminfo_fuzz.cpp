// Feeds arbitrary bytes to the description parser and the capability expander:
// as a whole description file, and as a capability string with parameters taken
// from its first bytes. Every string of a description that parses is expanded
// and used through a CapabilityTerminal too.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "term/capability_terminal.hpp"
#include "term/expand_capability.hpp"
#include "term/parse_terminal_description.hpp"
#include "testing/recording_output_stream.hpp"

// The entry point libFuzzer calls with every input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace proctor;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    std::int32_t parameters[9] = {};
    for (std::size_t i = 0; i < size && i < 9; ++i) parameters[i] = static_cast<std::int8_t>(data[i]) * 1021;
    (void)expand_capability(bytes, parameters);

    if (auto description = parse_terminal_description(bytes)) {
        for (const auto& [name, value] : description->strings) (void)expand_capability(value, parameters);
        testing::RecordingOutputStream output;
        CapabilityTerminal terminal(output, *description);
        for (Color color = 0; color < 18; ++color) (void)terminal.set_foreground(color);
        (void)terminal.reset_colors();
    }
    return 0;
}
