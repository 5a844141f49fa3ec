/*
 * Tests AttributeTerminal against a fake console and a recording stream that both append to one
 * shared log. This lets the order of writes, flushes and attribute settings be checked as a single
 * sequence. The cases cover flushing before each change, the white-on-black fallback, ignored
 * flush failures and refusals, and the mapping of all sixteen colours.
 */
#include "term/attribute_terminal.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace proctor {
namespace {

// Records writes, flushes and attribute changes in one log, in order.
using EventLog = std::vector<std::string>;

class RecordingStream final : public OutputStream {
public:
    explicit RecordingStream(EventLog& log) : log_(log) {}
    IoStatus write(std::string_view bytes) override {
        log_.push_back("write " + std::string(bytes));
        return {};
    }
    IoStatus flush() override {
        log_.push_back("flush");
        // Any OS error serves here; it only makes the flush report failure.
        return fail_flush_ ? IoStatus{IoError::from_os(5)} : IoStatus{};
    }
    bool fail_flush_ = false;

private:
    EventLog& log_;
};

class FakeTextAttributes final : public TextAttributes {
public:
    FakeTextAttributes(EventLog& log, std::optional<AttributeBits> attributes) : log_(log), attributes_(attributes) {}
    std::optional<AttributeBits> attributes() const override { return attributes_; }
    bool set_attributes(AttributeBits attributes) override {
        char text[16];
        // Logged as two upper-case hex digits, so attribute bits 0x1E log as "set 0x1E".
        std::snprintf(text, sizeof text, "set 0x%02X", attributes);
        log_.push_back(text);
        return false;  // refusals are ignored
    }

private:
    EventLog& log_;
    std::optional<AttributeBits> attributes_;
};

TEST(AttributeTerminal, FlushesBeforeEachChangeAndRestoresTheDefaults) {
    EventLog log;
    RecordingStream output(log);
    // Bright yellow (intensity + red + green) on blue.
    AttributeTerminal terminal(output, std::make_unique<FakeTextAttributes>(log, AttributeBits{0x1E}));
    EXPECT_FALSE(terminal.write("plain "));
    EXPECT_EQ(terminal.set_foreground(colors::red).value(), true);
    EXPECT_FALSE(terminal.write("red"));
    EXPECT_EQ(terminal.reset_colors().value(), true);
    // Red (1) maps to bits 4. The background stays the default blue, whose bits are 1 in the high
    // nibble, giving 0x14. The reset then puts back the 0x1E that was read at creation.
    EXPECT_EQ(log, (EventLog{"write plain ", "flush", "set 0x14", "write red", "flush", "set 0x1E"}));
}

TEST(AttributeTerminal, AssumesWhiteOnBlackWhenTheConsoleCannotBeRead) {
    EventLog log;
    RecordingStream output(log);
    output.fail_flush_ = true;  // a failed flush does not stop the change
    AttributeTerminal terminal(output, std::make_unique<FakeTextAttributes>(log, std::nullopt));
    EXPECT_EQ(terminal.reset_colors().value(), true);
    // With no readable attributes the defaults stay white (7) on black (0), so the reset sets 0x07
    // even though the flush before it failed.
    EXPECT_EQ(log, (EventLog{"flush", "set 0x07"}));
}

TEST(AttributeTerminal, MapsEveryColourToItsConsoleBits) {
    const AttributeBits expected_bits[16] = {0x0, 0x4, 0x2, 0x6, 0x1, 0x5, 0x3, 0x7,
                                                 0x8, 0xC, 0xA, 0xE, 0x9, 0xD, 0xB, 0xF};
    for (Color color = 0; color < 16; ++color) {
        EventLog log;
        RecordingStream output(log);
        // The default background comes from the same table read backwards.
        AttributeTerminal terminal(output,
                                 std::make_unique<FakeTextAttributes>(log, AttributeBits(expected_bits[color] << 4)));
        (void)terminal.set_foreground(color);
        char text[16];
        // The background decoded from the high nibble encodes back to the same bits, so both
        // nibbles match. For example, colour 10 expects 0xAA.
        std::snprintf(text, sizeof text, "set 0x%02X", (expected_bits[color] << 4) | expected_bits[color]);
        EXPECT_EQ(log.back(), text) << "colour " << int(color);
    }
}

}  // namespace
}  // namespace proctor
