/*
 * Builds the backtrace text from frames and a function that describes one frame, and gives those
 * describers a hex form for addresses.
 */
#include "platform/backtrace_text.hpp"

namespace proctor::platform {

std::string backtrace_text(std::span<void* const> frames, std::string (*describe)(void* address)) {
    std::string text = "stack backtrace:\n";
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const std::string number = std::to_string(index);
        // Numbers are right-aligned in four columns: index 7 gets three spaces ("   7: "), and an
        // index of five digits or more gets none.
        text += std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + ": " +
                describe(frames[index]) + "\n";
    }
    return text;
}

std::string hex(std::uintptr_t value) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    // The do-while makes zero print as "0x0"; digits come least significant first and are
    // prepended, so 255 gives "0xff".
    do {
        text.insert(text.begin(), digits[value % 16]);
        value /= 16;
    } while (value != 0);
    return "0x" + text;
}

}  // namespace proctor::platform
