/*
 * Exercises write_listing across output formats and log setups: console text per format, the log's
 * line form, the emptying of an existing log, a log that cannot be opened, and a write error
 * partway through.
 */
#include "report/write_listing.hpp"

#include <gtest/gtest.h>

#include <proctor/testing/file_contents.hpp>
#include <proctor/testing/temporary_directory.hpp>

#include "testing/recording_terminal.hpp"
#include "testing/report_builders.hpp"

namespace proctor {
namespace {

using namespace testing;

// Default options except for the output format.
RunOptions format(OutputFormat format) {
    RunOptions options;
    options.format = format;
    return options;
}

TEST(WriteListing, ConsoleListingsPerFormat) {
    const std::vector<TestEntry> three{entry_named("a"), entry_named("b").ignored("later"), entry_named("c")};
    const std::vector<TestEntry> mixed{entry_named("a"), bench("b", nullptr)};
    struct Case {
        OutputFormat format;
        std::vector<TestEntry> selection;
        std::string_view text;
    };
    // Pretty and junit print the same lines plus a blank line and a summary; terse prints only the
    // lines, and nothing at all for an empty selection, while an empty pretty listing has the
    // summary without a blank line.
    const Case cases[] = {
        {OutputFormat::pretty, three, "a: test\nb: test\nc: test\n\n3 tests, 0 benchmarks\n"},
        {OutputFormat::pretty, mixed, "a: test\nb: benchmark\n\n1 test, 1 benchmark\n"},
        {OutputFormat::pretty, {}, "0 tests, 0 benchmarks\n"},
        {OutputFormat::terse, three, "a: test\nb: test\nc: test\n"},
        {OutputFormat::terse, {}, ""},
        {OutputFormat::junit, three, "a: test\nb: test\nc: test\n\n3 tests, 0 benchmarks\n"},
    };
    for (const Case& c : cases) {
        // A colour terminal shows that listings are never coloured.
        RecordingTerminal terminal;
        // An empty IoStatus means the listing finished without error.
        EXPECT_EQ(write_listing(format(c.format), c.selection, terminal), std::nullopt);
        EXPECT_EQ(terminal.text(), c.text);
    }
}

TEST(WriteListing, LogsKindWordAndName) {
    testing::TemporaryDirectory dir;
    const std::string path = dir.file("list.log");
    PlainConsole console;
    EXPECT_EQ(write_listing(logging_to(path), {entry_named("a"), bench("b", nullptr)}, console.terminal),
              std::nullopt);
    // The log puts the kind word before the name, the reverse of the console's "name: kind" form.
    EXPECT_EQ(read_file(path), "test a\nbenchmark b\n");
}

TEST(WriteListing, EmptiesAnExistingLogEvenWithNothingSelected) {
    testing::TemporaryDirectory dir;
    const std::string path = dir.file("list.log");
    write_file(path, "test old\n");
    PlainConsole console;
    EXPECT_EQ(write_listing(logging_to(path), {}, console.terminal), std::nullopt);
    // The old content is gone though no entry was written, because the log is opened before the
    // loop over the selection.
    EXPECT_EQ(read_file(path), "");
}

TEST(WriteListing, LogInAMissingDirectoryFailsBeforeAnyOutput) {
    testing::TemporaryDirectory dir;
    PlainConsole console;
    // The parent directory does not exist, so opening the log fails with an OS error.
    const IoStatus error = write_listing(logging_to(dir.file("missing/list.log")), {entry_named("a")}, console.terminal);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, IoError::Kind::os);
    // Empty console text shows the failure came before the writer printed anything.
    EXPECT_EQ(console.text(), "");
}

TEST(WriteListing, WriteErrorEndsTheListing) {
    RecordingOutputStream stream(1);
    PlainTerminal terminal(stream);
    const IoStatus error = write_listing(RunOptions{}, {entry_named("a"), entry_named("b")}, terminal);
    ASSERT_TRUE(error.has_value());
    // Only the first entry's line arrived: the writer's error for "b" returned out of the loop.
    EXPECT_EQ(stream.text(), "a: test\n");
}

}  // namespace
}  // namespace proctor
