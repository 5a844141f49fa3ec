/*
 * Tests the lookup against files created below a temporary directory: put creates a description
 * file there, and dir gives a directory's UTF-8 text for the environment. The tests cover the
 * character and hexadecimal subdirectories, the order of TERMINFO and TERMINFO_DIRS, empty list
 * elements, the home directory, and entries that are not regular files.
 */
#include "term/find_terminal_description.hpp"

#include <gtest/gtest.h>

#include <proctor_shared/path_text.hpp>
#include <proctor/testing/file_contents.hpp>
#include <proctor/testing/temporary_directory.hpp>
#include <proctor/testing/terminal_tools.hpp>

#include "testing/map_environment.hpp"

namespace proctor {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;
using testing::write_file;

class FindTerminalDescription : public ::testing::Test {
protected:
    fs::path put(const std::string& relative) {
        const fs::path path = root_.path() / path_from_utf8(relative);
        write_file(path, "description");
        return path;
    }
    std::string dir(const std::string& relative) const { return path_to_utf8(root_.path() / relative); }

    // TERMINFO_DIRS is split at ":" on every platform, so its list cannot hold
    // a path with a drive letter; the lookup itself is the same everywhere.
    static bool lists_cannot_hold_temporary_paths() {
#ifdef _WIN32
        return true;
#else
        return false;
#endif
    }

    TemporaryDirectory root_;
};

TEST_F(FindTerminalDescription, UsesTheFirstCharacterOrElseTheHexadecimalDirectory) {
    const fs::path by_character = put("db/x/xfix");
    // xhex exists only under 78, the hexadecimal code of 'x', so it is found by the fallback; é
    // has code e9 and is two bytes in UTF-8.
    const fs::path by_hex = put("db/78/xhex");
    const fs::path by_utf8 = put("db/\xC3\xA9/\xC3\xA9t");
    const fs::path by_utf8_hex = put("db/e9/\xC3\xA9h");
    const testing::MapEnvironment environment{{"TERMINFO", dir("db")}};
    EXPECT_EQ(find_terminal_description("xfix", environment), by_character);
    EXPECT_EQ(find_terminal_description("xhex", environment), by_hex);
    EXPECT_EQ(find_terminal_description("\xC3\xA9t", environment), by_utf8);
    EXPECT_EQ(find_terminal_description("\xC3\xA9h", environment), by_utf8_hex);
    EXPECT_EQ(find_terminal_description("xmissing", environment), std::nullopt);
    EXPECT_EQ(find_terminal_description("", environment), std::nullopt);
}

TEST_F(FindTerminalDescription, SearchesTerminfoBeforeTerminfoDirsInOrder) {
    const fs::path first = put("one/t/term");
    const fs::path second = put("two/t/term");
    const fs::path only_in_three = put("three/o/other");
    // TERMINFO is searched before any TERMINFO_DIRS entry, so two wins although one also holds
    // term.
    EXPECT_EQ(find_terminal_description("term", testing::MapEnvironment{{"TERMINFO", dir("two")},
                                                               {"TERMINFO_DIRS", dir("one")}}),
              second);
    if (lists_cannot_hold_temporary_paths()) GTEST_SKIP() << "a TERMINFO_DIRS list of drive-letter paths";
    // The missing TERMINFO and the absent list entry are not directories and are skipped; other is
    // only in the third entry.
    const testing::MapEnvironment dirs{{"TERMINFO", dir("missing")},
                              {"TERMINFO_DIRS", dir("absent") + ":" + dir("one") + ":" + dir("three")}};
    EXPECT_EQ(find_terminal_description("term", dirs), first);
    EXPECT_EQ(find_terminal_description("other", dirs), only_in_three);
}

TEST_F(FindTerminalDescription, AnEmptyTerminfoDirsElementMeansTheSystemDirectory) {
    // Any description installed directly under /usr/share/terminfo will do.
    std::optional<fs::path> installed;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable system directory from throwing; the
    // loop stops on the first error.
    for (fs::recursive_directory_iterator it("/usr/share/terminfo", error), end; !error && it != end;
         it.increment(error)) {
        // Depth 1 is a file directly inside a subdirectory, the D/c/NAME shape that the lookup
        // builds.
        if (it->is_regular_file() && it.depth() == 1) {
            installed = it->path();
            break;
        }
    }
    if (!installed) GTEST_SKIP() << "nothing installed under /usr/share/terminfo";
    const std::string name = installed->filename().string();
    // The empty element between the two colons stands for /usr/share/terminfo; the second call has
    // no empty element and must not find the file.
    EXPECT_EQ(find_terminal_description(name, testing::MapEnvironment{{"TERMINFO_DIRS", dir("none") + "::" + dir("none")}}),
              installed);
    EXPECT_EQ(find_terminal_description(name, testing::MapEnvironment{{"TERMINFO_DIRS", dir("none")}}), std::nullopt);
}

TEST_F(FindTerminalDescription, WithoutTerminfoDirsSearchesTheHomeDirectoryFirst) {
    const fs::path home_copy = put("home/.terminfo/x/xterm-256color");
    EXPECT_EQ(find_terminal_description("xterm-256color", testing::MapEnvironment{{"HOME", dir("home")}}), home_copy);
    // TERMINFO_DIRS replaces the whole default list, home directory included.
    EXPECT_EQ(find_terminal_description("xterm-256color",
                                        testing::MapEnvironment{{"HOME", dir("home")}, {"TERMINFO_DIRS", dir("none")}}),
              std::nullopt);
}

TEST_F(FindTerminalDescription, SkipsWhatIsNotARegularFile) {
    // a/d/dir is a directory with the right name, so the lookup must pass over it to reach b.
    fs::create_directories(root_.path() / "a/d/dir");
    const fs::path file = put("b/d/dir");
    if (!lists_cannot_hold_temporary_paths()) {
        EXPECT_EQ(find_terminal_description("dir", testing::MapEnvironment{{"TERMINFO_DIRS", dir("a") + ":" + dir("b")}}), file);
    }
    // A name beginning with "/" stays below the directory instead of replacing it.
    const testing::MapEnvironment below_c{{"TERMINFO", dir("c")}, {"TERMINFO_DIRS", dir("none")}};
    // The candidate text is c////etc/hosts, whose repeated separators keep it inside c; before c
    // exists there is nothing to find.
    EXPECT_EQ(find_terminal_description("/etc/hosts", below_c), std::nullopt);
    const fs::path inside = put("c/etc/hosts");
    const auto found = find_terminal_description("/etc/hosts", below_c);
    ASSERT_TRUE(found);
    EXPECT_TRUE(fs::equivalent(*found, inside)) << *found;
}

}  // namespace
}  // namespace proctor
