#pragma once

// Whole-run expectations kept in files beside the tests ("golden files"), so
// that a change to what a run prints is one reviewed file, not a string
// literal per test.
//
// A test compares a run's (normalised) text with its file; when they differ
// the failure shows the lines that differ as a unified diff, expected lines
// with '-', actual lines with '+'. Run the tests with PROCTOR_UPDATE_GOLDEN=1
// in the environment to write every compared text to its file instead (the
// comparisons then hold), and review the change with `git diff`.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace e2e {

// The variable that makes the comparisons rewrite the files.
inline constexpr const char* update_golden_variable = "PROCTOR_UPDATE_GOLDEN";

class GoldenFiles {
public:
    // Files `directory`/`prefix`NAME.golden. The prefix keeps the file names
    // of different test programs apart.
    GoldenFiles(std::filesystem::path directory, std::string prefix)
        : directory_(std::move(directory)), prefix_(std::move(prefix)) {}

    std::filesystem::path path_of(const std::string& name) const { return directory_ / (prefix_ + name + ".golden"); }

    // Whether `actual` is byte for byte the content of the file `name`; a
    // missing file never matches. With the update variable set to 1 the file
    // is written with `actual` and the comparison holds (unless writing fails).
    ::testing::AssertionResult matches(const std::string& name, const std::string& actual) const;

private:
    std::filesystem::path directory_;
    std::string prefix_;
};

// The lines that differ between two texts, in the unified style with three
// lines of context around each change: "@@ -line,count +line,count @@" hunk
// heads, ' ' for a line both hold, '-' for one only `expected` holds, '+' for
// one only `actual` holds. A carriage return shows as \r, and a last line
// without its line feed is followed by a note. Empty when the texts are equal.
std::string line_difference(const std::string& expected, const std::string& actual);

}  // namespace e2e
