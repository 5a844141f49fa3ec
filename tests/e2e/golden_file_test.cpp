// The golden files' comparison: the difference a failing comparison shows,
// and the update variable that rewrites a file instead.
#include "golden_file.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <proctor/testing/file_contents.hpp>
#include <proctor/testing/scoped_variable.hpp>
#include <proctor/testing/temporary_directory.hpp>
#include <string>

namespace {

TEST(LineDifference, ShowsEachChangeWithItsContext) {
    struct Case {
        const char* what;
        std::string expected;
        std::string actual;
        std::string difference;
    };
    const std::string ten = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";
    const Case cases[] = {
        {"equal texts", ten, ten, ""},
        {"a changed line amid others", ten, "1\n2\n3\n4\nfive\n6\n7\n8\n9\n10\n",
         "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n 8\n"},
        {"changes far apart", ten + ten, "one\n2\n3\n4\n5\n6\n7\n8\n9\n10\n" + ten.substr(0, ten.size() - 3) + "ten\n",
         "@@ -1,4 +1,4 @@\n-1\n+one\n 2\n 3\n 4\n@@ -17,4 +17,4 @@\n 7\n 8\n 9\n-10\n+ten\n"},
        {"lines added to nothing", "", "a\nb\n", "@@ -0,0 +1,2 @@\n+a\n+b\n"},
        {"a line removed", "a\nb\nc\n", "a\nc\n", "@@ -1,3 +1,2 @@\n a\n-b\n c\n"},
        {"the last line feed missing", "a\nb\n", "a\nb", "@@ -1,2 +1,2 @@\n a\n-b\n+b\n\\ no line feed at the end\n"},
        {"a carriage return", "a\n", "a\r\n", "@@ -1,1 +1,1 @@\n-a\n+a\\r\n"},
    };
    // The case's description goes into the message, so a failure names the case that broke.
    for (const Case& c : cases) {
        EXPECT_EQ(e2e::line_difference(c.expected, c.actual), c.difference) << c.what;
    }
}

TEST(GoldenFiles, ComparesBytesAndRewritesOnlyWhenAsked) {
    const proctor::testing::TemporaryDirectory directory;
    const e2e::GoldenFiles golden(directory.path(), "sample_");
    {
        // With the variable unset, a comparison only reads, and a missing file fails with a
        // message that names how to create it.
        const proctor::testing::ScopedVariable off(e2e::update_golden_variable, std::nullopt);
        const testing::AssertionResult missing = golden.matches("run", "text\n");
        EXPECT_FALSE(missing);
        EXPECT_NE(std::string(missing.message()).find("PROCTOR_UPDATE_GOLDEN=1"), std::string::npos);
    }
    {
        // Set to 1, the comparison writes the missing file and holds.
        const proctor::testing::ScopedVariable on(e2e::update_golden_variable, "1");
        EXPECT_TRUE(golden.matches("run", "old\nsame\n"));
    }
    // The file now holds exactly the text that was compared.
    EXPECT_EQ(proctor::testing::read_file(directory.path() / "sample_run.golden"),
              std::optional<std::string>("old\nsame\n"));
    // Only the value 1 rewrites: with an empty value, "0" or "yes", the same text still matches
    // and a different text fails.
    for (const char* value : {"", "0", "yes"}) {
        const proctor::testing::ScopedVariable other(e2e::update_golden_variable, std::string(value));
        EXPECT_TRUE(golden.matches("run", "old\nsame\n"));
        const testing::AssertionResult changed = golden.matches("run", "new\nsame\n");
        EXPECT_FALSE(changed);
        // The difference is headed by the file's name on the expected side and "actual" on the
        // other.
        EXPECT_NE(std::string(changed.message())
                      .find("--- sample_run.golden\n+++ actual\n@@ -1,2 +1,2 @@\n-old\n+new\n same\n"),
                  std::string::npos)
            << changed.message();
    }
    // The failed comparisons left the file as the update run wrote it.
    EXPECT_EQ(proctor::testing::read_file(directory.path() / "sample_run.golden"),
              std::optional<std::string>("old\nsame\n"));
}

}  // namespace
