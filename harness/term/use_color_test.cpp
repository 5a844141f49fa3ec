/*
 * Checks use_color against a table of cases. Each case gets fresh RunOptions and a MapEnvironment
 * that holds NO_COLOR only when the case gives a value.
 */
#include "term/use_color.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "testing/map_environment.hpp"

namespace proctor {
namespace {

TEST(UseColor, FollowsTheModeTheTerminalCaptureAndNoColor) {
    // The first case shows that always ignores capture, the terminal and NO_COLOR; the last shows
    // that an empty NO_COLOR leaves colour on.
    const struct {
        ColorMode mode;
        bool no_capture;
        bool terminal;
        std::optional<std::string> no_color;
        bool expected;
    } cases[] = {
        {ColorMode::always, true, false, "1", true},
        {ColorMode::never, false, true, std::nullopt, false},
        {ColorMode::automatic, false, true, std::nullopt, true},
        {ColorMode::automatic, false, false, std::nullopt, false},
        {ColorMode::automatic, true, true, std::nullopt, false},
        {ColorMode::automatic, false, true, "1", false},
        {ColorMode::automatic, false, true, "", true},
    };
    for (const auto& c : cases) {
        RunOptions options;
        options.color = c.mode;
        options.no_capture = c.no_capture;
        testing::MapEnvironment environment;
        if (c.no_color) environment.set("NO_COLOR", *c.no_color);
        // The streamed details name the failing case, because an EXPECT_EQ inside the loop reports
        // the same source line for every case.
        EXPECT_EQ(use_color(options, c.terminal, environment), c.expected)
            << "mode " << static_cast<int>(c.mode) << ", no_capture " << c.no_capture << ", terminal " << c.terminal
            << ", NO_COLOR " << c.no_color.value_or("(unset)");
    }
}

}  // namespace
}  // namespace proctor
