/*
 * Tests SandboxHome against real directories. The SandboxHomeTest fixture gives each test a fresh,
 * empty base directory. ScriptedNames makes create_in's name search predictable and records which
 * attempts were asked for. CapturedErrors collects the warning lines that removal writes to
 * std::cerr. SandboxRemovalTest runs the removal tests as an unprivileged user, so that permission
 * checks apply even when the tests run as root.
 */
#include "intake/sandbox_home.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <proctor_shared/path_text.hpp>
#include <proctor/proctor.hpp>
#include <proctor/testing/scoped_current_directory.hpp>
#include <proctor/testing/scoped_variable.hpp>

#include "intake/intake_os.hpp"

namespace intake {

using proctor::testing::ScopedCurrentDirectory;
using proctor::testing::ScopedVariable;
namespace {

namespace fs = std::filesystem;

// A fresh, empty base directory for one test.
class SandboxHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that share TempDir apart. remove_all
        // first clears anything an earlier run with the same id left behind.
        base_ = fs::path(::testing::TempDir()) / ("sandbox_home_test_" + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_);
    }
    void TearDown() override { fs::remove_all(base_); }

    fs::path base_;
};

// Hands out scripted names and remembers the attempts asked for.
class ScriptedNames final : public SandboxNameSource {
public:
    explicit ScriptedNames(std::vector<std::string> names) : names_(std::move(names)) {}
    std::string name_for_attempt(std::uint32_t attempt) override {
        attempts.push_back(attempt);
        // Past the end of the script the last name repeats, so a one-name script gives the same
        // name to every attempt; the script needs at least one name.
        return names_[std::min<std::size_t>(attempt, names_.size() - 1)];
    }
    std::vector<std::uint32_t> attempts;

private:
    std::vector<std::string> names_;
};

TEST_F(SandboxHomeTest, CreatesAPrivateDirectoryWithARandomName) {
    RandomSandboxNames names;
    auto home = SandboxHome::create_in(base_, names);
    ASSERT_TRUE(home.ok()) << home.error().debug_rendering();
    const fs::path& path = home.value().path();
    EXPECT_EQ(path.parent_path(), base_);
    // The expected name is ".tmp" followed by exactly six characters from the alphabet that
    // RandomSandboxNames draws from.
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex(R"(\.tmp[A-Za-z0-9]{6})"))) << path;
#ifdef _WIN32
    EXPECT_TRUE(fs::is_directory(path));  // private through the access rules of the user's profile
#else
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Only the permission bits are compared: the directory must be readable, writable and
    // enterable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
#endif
}

TEST_F(SandboxHomeTest, ExistingNamesAreSkipped) {
    fs::create_directory(base_ / ".tmpAAAAAA");
    fs::create_directory(base_ / ".tmpBBBBBB");
    ScriptedNames names({".tmpAAAAAA", ".tmpBBBBBB", ".tmpCCCCCC"});
    auto home = SandboxHome::create_in(base_, names);
    ASSERT_TRUE(home.ok()) << home.error().debug_rendering();
    EXPECT_EQ(home.value().path(), base_ / ".tmpCCCCCC");
    // Attempts 0 and 1 hit existing directories (already_exists, which counts as taken) and
    // attempt 2 succeeds, so no fourth name is drawn.
    EXPECT_EQ(names.attempts, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST_F(SandboxHomeTest, GivesUpAfterAllAttemptsCollided) {
    fs::create_directory(base_ / ".tmpAAAAAA");
    ScriptedNames names({".tmpAAAAAA"});
    auto home = SandboxHome::create_in(base_, names);
    ASSERT_FALSE(home.ok());
    // With max_attempts at 65536 the attempts run from 0 to 65535. The final error names base_
    // rather than the last candidate and has no OS code, so the rendering has no code field.
    EXPECT_EQ(names.attempts.size(), SandboxHome::max_attempts);
    EXPECT_EQ(names.attempts.back(), 65535u);
    EXPECT_EQ(home.error().debug_rendering(),
              "SystemError { kind: AlreadyExists, message: \"too many temporary files exist\", path: " +
                  debug_quoted(proctor::path_to_utf8(base_)) + " }");
}

TEST_F(SandboxHomeTest, OtherErrorsEndTheSearchWithThePathThatFailed) {
    ScriptedNames names({".tmpAAAAAA"});
    // The parent "missing" does not exist, so the first attempt fails with not_found. That does
    // not count as a taken name, so the search stops at once and reports the candidate path.
    auto home = SandboxHome::create_in(base_ / "missing", names);
    ASSERT_FALSE(home.ok());
    EXPECT_EQ(home.error().kind, SystemError::Kind::not_found);
    EXPECT_EQ(home.error().path, base_ / "missing" / ".tmpAAAAAA");
    EXPECT_EQ(names.attempts.size(), 1u);
}

TEST_F(SandboxHomeTest, RemovedWithEverythingInItOnReturnAndOnAStop) {
    fs::path returned;
    {
        RandomSandboxNames names;
        auto home = SandboxHome::create_in(base_, names);
        ASSERT_TRUE(home.ok());
        returned = home.value().path();
        fs::create_directories(returned / ".cairn" / "deep");
        ASSERT_FALSE(write_file(returned / ".cairn" / "deep" / "file", "bytes"));
    }
    EXPECT_FALSE(fs::exists(returned));

    fs::path stopped;
    const auto body = [&] {
        RandomSandboxNames names;
        auto home = SandboxHome::create_in(base_, names);
        stopped = home.value().path();
        ASSERT_FALSE(write_file(stopped / "msg.txt", "reminder from file\n"));
        // The throw unwinds through body and destroys home, whose destructor removes the sandbox.
        // is_empty(base_) then shows that neither sandbox is left.
        throw proctor::TestFailure("stop", proctor::SourceLocation::current());
    };
    EXPECT_THROW(body(), proctor::TestFailure);
    ASSERT_FALSE(stopped.empty());
    EXPECT_FALSE(fs::exists(stopped));
    EXPECT_TRUE(fs::is_empty(base_));
}

// What the test writes to std::cerr while it lives.
class CapturedErrors {
public:
    // Swaps in the string stream's buffer and keeps the old one for the destructor. It must be
    // declared before any SandboxHome whose removal output it should catch.
    CapturedErrors() : previous_(std::cerr.rdbuf(text_.rdbuf())) {}
    ~CapturedErrors() { std::cerr.rdbuf(previous_); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* previous_;
};

// Removal as a user meets it. Root passes every permission check, so as root
// the tests run with the effective ids of an unprivileged user and give that
// user the base directory.
class SandboxRemovalTest : public SandboxHomeTest {
protected:
#ifndef _WIN32
    // The id that base_ is handed to, as both owner and group, before the effective ids are
    // lowered to it.
    static constexpr uid_t unprivileged = 65534;

    void SetUp() override {
        SandboxHomeTest::SetUp();
        if (::geteuid() != 0) return;
        ASSERT_EQ(::chown(base_.c_str(), unprivileged, unprivileged), 0);
        // The group id is lowered first: once the effective user id is no longer 0, the process
        // could not change its group id any more. If lowering the user id fails, the group id is
        // set back before the assertion stops the test.
        ASSERT_EQ(::setegid(unprivileged), 0);
        lowered_ = ::seteuid(unprivileged) == 0;
        if (!lowered_) (void)::setegid(0);
        ASSERT_TRUE(lowered_);
    }
    void TearDown() override {
        // Restored first in case a test stopped early: the base must be removable.
        if (lowered_ && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
        SandboxHomeTest::TearDown();
    }

    bool lowered_ = false;
#endif

    SandboxHome new_sandbox() {
        RandomSandboxNames names;
        auto home = SandboxHome::create_in(base_, names);
        // Creation failure becomes an exception, because this helper returns a SandboxHome rather
        // than a result.
        if (!home) throw std::runtime_error(home.error().debug_rendering());
        return std::move(home.value());
    }
};

// Sets the entry read-only: for a directory, its owner may still list it but
// not change it (POSIX), or it carries the read-only attribute (Windows).
void make_read_only(const fs::path& path) {
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), GetFileAttributesW(path.c_str()) | FILE_ATTRIBUTE_READONLY));
#else
    // Read and execute for the owner only, with no write: the directory can still be listed and
    // entered, but entries cannot be added to it or removed from it.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec);
#endif
}

TEST_F(SandboxRemovalTest, ReadOnlyDirectoriesAreRemovedWithWhatIsInThem) {
    fs::path removed;
    const CapturedErrors errors;
    {
        const SandboxHome home = new_sandbox();
        removed = home.path();
        const fs::path locked = removed / "locked";
        fs::create_directories(locked / "inner");
        ASSERT_FALSE(write_file(locked / "alarms.jsonl", "{}\n"));
        ASSERT_FALSE(write_file(locked / "inner" / "file", "bytes"));
        make_read_only(locked / "alarms.jsonl");
        make_read_only(locked / "inner");
        make_read_only(locked);
#ifndef _WIN32
        // Applied after inner was made read-only, this leaves inner with no rights at all, so
        // removal has to restore the owner's rights before it can even list inner.
        fs::permissions(locked / "inner", fs::perms::none);  // not even listable
#endif
    }
    EXPECT_FALSE(fs::exists(removed));
    // Everything was removed, so no warning line was written.
    EXPECT_EQ(errors.text(), "");
}

// The test makes one entry impossible to remove: on POSIX the sandbox itself,
// by a base directory that lets nothing go; on Windows a file held open.
TEST_F(SandboxRemovalTest, WhatStaysIsNamedAndALaterCallFinishes) {
    const CapturedErrors errors;
    SandboxHome home = new_sandbox();
    fs::create_directories(home.path() / "dir");
    ASSERT_FALSE(write_file(home.path() / "dir" / "file", "bytes"));
    ASSERT_FALSE(write_file(home.path() / "other", "bytes"));
#ifdef _WIN32
    const fs::path stays = home.path() / "dir" / "file";
    const HANDLE held = CreateFileW(stays.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto release = [&] { CloseHandle(held); };
#else
    const fs::path stays = home.path();
    // A read-only base_ lets the sandbox's contents go but keeps the sandbox's own entry from
    // being removed, because removal only makes the removed directory itself changeable, never its
    // parent.
    fs::permissions(base_, fs::perms::owner_read | fs::perms::owner_exec);
    const auto release = [&] { fs::permissions(base_, fs::perms::owner_all); };
#endif

    EXPECT_FALSE(home.remove());
    const std::string named =
        "warning: cannot remove " + debug_quoted(proctor::path_to_utf8(stays)) + " from the sandbox: ";
    const std::string first = errors.text();
    EXPECT_TRUE(first.starts_with(named)) << first;
    // Only the entry that stays is named. On Windows, "dir" and the sandbox stay as well, but they
    // are not named again because something inside them stays.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1) << first;
#ifndef _WIN32
    EXPECT_TRUE(first.ends_with(": Permission denied (os error 13)\n")) << first;
#endif
    // The failure on one entry did not keep the others from being removed.
    EXPECT_FALSE(fs::exists(home.path() / "other"));
    EXPECT_TRUE(fs::exists(stays));

    release();
    EXPECT_TRUE(home.remove());
    // The third call finds removed_ set and does nothing. The unchanged error text shows that
    // neither of the later calls wrote a warning.
    EXPECT_TRUE(home.remove());
    EXPECT_FALSE(fs::exists(home.path()));
    EXPECT_EQ(errors.text(), first);
}

TEST_F(SandboxHomeTest, SandboxesCreatedTogetherGetDifferentNames) {
    std::vector<SandboxHome> homes;
    std::set<fs::path> paths;
    // All 200 sandboxes stay alive at once, each drawing names from its own freshly seeded source,
    // and every creation must succeed alongside the others.
    for (int i = 0; i < 200; ++i) {
        RandomSandboxNames names;
        auto home = SandboxHome::create_in(base_, names);
        ASSERT_TRUE(home.ok());
        paths.insert(home.value().path());
        homes.push_back(std::move(home.value()));
    }
    EXPECT_EQ(paths.size(), 200u);
}

TEST_F(SandboxHomeTest, RelativeTemporaryDirectoryIsTakenFromTheCurrentDirectory) {
    const ScopedCurrentDirectory current(base_);
    fs::create_directory("relative");
    // The temporary directory variable is set to a relative path while the current directory is
    // base_, so create() must resolve it to base_/relative.
    const ScopedVariable temporary(std::string(temporary_directory_variable), "relative");
    auto home = SandboxHome::create();
    ASSERT_TRUE(home.ok()) << home.error().debug_rendering();
    EXPECT_EQ(home.value().path().parent_path(), base_ / "relative");
}

}  // namespace
}  // namespace intake
