#include "intake/sandbox_home.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sys/stat.h>

#include <proctor/path_text.hpp>
#include <proctor/proctor.hpp>
#include <proctor/testing/scoped_variable.hpp>

#include "intake/intake_os.hpp"

namespace intake {

using proctor::testing::ScopedVariable;
namespace {

namespace fs = std::filesystem;

// A fresh, empty base directory for one test.
class SandboxHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    EXPECT_TRUE(std::regex_match(path.filename().string(), std::regex(R"(\.tmp[A-Za-z0-9]{6})"))) << path;
#ifdef _WIN32
    EXPECT_TRUE(fs::is_directory(path));  // private through the access rules of the user's profile
#else
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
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
    EXPECT_EQ(names.attempts, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST_F(SandboxHomeTest, GivesUpAfterAllAttemptsCollided) {
    fs::create_directory(base_ / ".tmpAAAAAA");
    ScriptedNames names({".tmpAAAAAA"});
    auto home = SandboxHome::create_in(base_, names);
    ASSERT_FALSE(home.ok());
    EXPECT_EQ(names.attempts.size(), SandboxHome::max_attempts);
    EXPECT_EQ(names.attempts.back(), 65535u);
    EXPECT_EQ(home.error().debug_rendering(),
              "SystemError { kind: AlreadyExists, message: \"too many temporary files exist\", path: " +
                  debug_quoted(proctor::path_to_utf8(base_)) + " }");
}

TEST_F(SandboxHomeTest, OtherErrorsEndTheSearchWithThePathThatFailed) {
    ScriptedNames names({".tmpAAAAAA"});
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
        throw proctor::TestFailure("stop", proctor::SourceLocation::current());
    };
    EXPECT_THROW(body(), proctor::TestFailure);
    ASSERT_FALSE(stopped.empty());
    EXPECT_FALSE(fs::exists(stopped));
    EXPECT_TRUE(fs::is_empty(base_));
}

TEST_F(SandboxHomeTest, SandboxesCreatedTogetherGetDifferentNames) {
    std::vector<SandboxHome> homes;
    std::set<fs::path> paths;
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
    const fs::path previous_directory = fs::current_path();
    fs::current_path(base_);
    fs::create_directory("relative");
    {
        const ScopedVariable temporary(std::string(temporary_directory_variable), "relative");
        auto home = SandboxHome::create();
        ASSERT_TRUE(home.ok()) << home.error().debug_rendering();
        EXPECT_EQ(home.value().path().parent_path(), base_ / "relative");
    }
    fs::current_path(previous_directory);
}

}  // namespace
}  // namespace intake
