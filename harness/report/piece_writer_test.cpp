#include "report/piece_writer.hpp"

#include <gtest/gtest.h>

#include "testing/recording_output_stream.hpp"
#include "testing/recording_terminal.hpp"
#include "testing/report_builders.hpp"

namespace proctor {
namespace {

using namespace testing;

TEST(PieceWriter, WritesEachPieceWholeAndFlushesIt) {
    RecordingTerminal colored_terminal(true);
    PieceWriter colored(colored_terminal, true);
    EXPECT_EQ(colored.plain("test a ... "), std::nullopt);
    EXPECT_EQ(colored.colored("ok", colors::green), std::nullopt);
    EXPECT_EQ(colored_terminal.text(), "test a ... |<2>ok</>|");

    RecordingTerminal plain_terminal(true);
    PieceWriter plain(plain_terminal, false);
    EXPECT_EQ(plain.colored("ok", colors::green), std::nullopt);
    EXPECT_EQ(plain_terminal.text(), "ok|");
}

// A terminal whose colour changes fail, as a bad terminal description can make them.
class BrokenColorTerminal final : public ColorTerminal {
public:
    IoResult<bool> set_foreground(Color) override { return IoError::other("bad capability"); }
    IoResult<bool> reset_colors() override { return true; }
    IoStatus write(std::string_view bytes) override { return stream_.write(bytes); }
    IoStatus flush() override { return {}; }
    std::string text() const { return stream_.text(); }

private:
    testing::RecordingOutputStream stream_;
};

TEST(PieceWriter, ColourErrorsEndThePiece) {
    BrokenColorTerminal terminal;
    PieceWriter out(terminal, true);
    const IoStatus error = out.colored("ok", colors::green);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description, "bad capability");
    EXPECT_EQ(terminal.text(), "");
}

}  // namespace
}  // namespace proctor
