/*
 * Tests PieceWriter against recording terminals and streams. They check the exact bytes, how the
 * writes are split, the flushes and the colour changes, and that writing stops at the first failed
 * write or colour change.
 */
#include "report/piece_writer.hpp"

#include <gtest/gtest.h>

#include "report/stream_sink.hpp"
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
    // In the recording, "|" marks a flush and "<2>" and "</>" mark setting and resetting the
    // colour, so the coloured piece got its own flush.
    EXPECT_EQ(colored_terminal.text(), "test a ... |<2>ok</>|");

    RecordingTerminal plain_terminal(true);
    // This terminal supports colour, but the writer is told not to use it, so no colour markers
    // appear.
    PieceWriter plain(plain_terminal, false);
    EXPECT_EQ(plain.colored("ok", colors::green), std::nullopt);
    EXPECT_EQ(plain_terminal.text(), "ok|");
}

TEST(PieceWriter, PiecesOfALineGoOutTogetherExceptColouredOnes) {
    RecordingTerminal colored_terminal(true);
    PieceWriter colored(colored_terminal, true);
    EXPECT_EQ(colored.pieces({{"test a ... "}, {"ok", colors::green}, {" <1.000s>"}, {"\n"}}), std::nullopt);
    // The plain pieces after "ok" are merged into one write and one flush.
    EXPECT_EQ(colored_terminal.text(), "test a ... |<2>ok</>| <1.000s>\n|");

    RecordingOutputStream stream;
    PlainTerminal plain_terminal(stream);
    PieceWriter plain(plain_terminal, false);
    EXPECT_EQ(plain.pieces({{"test a ... "}, {"ok", colors::green}, {""}, {"\n"}}), std::nullopt);
    // With colour off, all four pieces, the empty one included, become a single write.
    EXPECT_EQ(stream.writes(), std::vector<std::string>{"test a ... ok\n"});
}

// Small text is one write; large text passes through without being gathered,
// after what was gathered before it.
TEST(PieceWriter, StreamedTextKeepsItsBytesAndOrder) {
    RecordingOutputStream stream;
    PlainTerminal terminal(stream);
    PieceWriter out(terminal, false);
    EXPECT_EQ(out.streamed([](ByteSink& sink) {
        sink.put("a");
        sink.put("b");
    }), std::nullopt);
    EXPECT_EQ(stream.writes(), std::vector<std::string>{"ab"});

    // Text exactly gather_limit bytes long is not gathered. It goes out as its own write between
    // the parts around it.
    const std::string large(StreamSink::gather_limit, 'x');
    RecordingOutputStream large_stream;
    PlainTerminal large_terminal(large_stream);
    PieceWriter large_out(large_terminal, false);
    EXPECT_EQ(large_out.streamed([&](ByteSink& sink) {
        sink.put("head ");
        sink.put(large);
        sink.put(" tail");
    }), std::nullopt);
    EXPECT_EQ(large_stream.writes(), (std::vector<std::string>{"head ", large, " tail"}));

    // One write succeeds, then every later write fails with "full".
    RecordingOutputStream failing(1, IoError::other("full"));
    PlainTerminal failing_terminal(failing);
    PieceWriter failing_out(failing_terminal, false);
    const IoStatus error = failing_out.streamed([&](ByteSink& sink) {
        sink.put("head ");
        sink.put(large);
        sink.put(" tail");
    });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->description, "full");
    // The large text fails to write, so " tail" is never tried.
    EXPECT_EQ(failing.text(), "head ") << "nothing is written after the failure";
}

// A terminal whose colour changes fail, as a bad terminal description can make them.
class BrokenColorTerminal final : public ColorTerminal {
public:
    // Only setting the foreground fails. Every other call succeeds, so the test isolates that one
    // error.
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
    // Not even the piece's text was written, since the colour change comes first.
    EXPECT_EQ(terminal.text(), "");
}

}  // namespace
}  // namespace proctor
