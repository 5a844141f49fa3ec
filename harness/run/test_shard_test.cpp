/*
 * Tests test_shard against map-backed environments: which variable pair is read, the exact stop
 * messages, how keep_shard splits a fixed selection, and the status file. stop_message turns a
 * stop into its text so that messages can be compared whole.
 */
#include "run/test_shard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <proctor/testing/temporary_directory.hpp>

#include "run/failure_report.hpp"
#include "testing/map_environment.hpp"

namespace proctor {
namespace {

using testing::MapEnvironment;

// The message of the failure that `call` stops with, or "" when it returns.
template <typename Call>
std::string stop_message(Call call) {
    // A stop arrives here as a thrown TestFailure; any other exception passes on to the test.
    try {
        call();
    } catch (const TestFailure& failure) {
        return failure.message();
    }
    // No expected message is empty, so a call that should stop but returns fails the comparison.
    return "";
}

TEST(ShardFrom, EitherPairElseNone) {
    EXPECT_EQ(shard_from(MapEnvironment{}), std::nullopt);
    // The leading plus shows that parse_unsigned accepts a signed positive form.
    const auto bazel = shard_from(MapEnvironment{{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", "+2"}});
    ASSERT_TRUE(bazel);
    EXPECT_EQ(bazel->index, 2u);
    EXPECT_EQ(bazel->total, 3u);
    // Only the alternative pair is set, so its names are the ones read.
    const auto other = shard_from(MapEnvironment{{"GTEST_TOTAL_SHARDS", "4"}, {"GTEST_SHARD_INDEX", "0"}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->index, 0u);
    EXPECT_EQ(other->total, 4u);
    // The first pair decides alone once one of it is set; the second pair is not even read.
    const auto first = shard_from(MapEnvironment{{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "1"},
                                                 {"GTEST_TOTAL_SHARDS", "x"}, {"GTEST_SHARD_INDEX", "9"}});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->index, 1u);
    EXPECT_EQ(first->total, 2u);
}

TEST(ShardFrom, BadValuesStopWithTheVariableNamed) {
    struct Case {
        MapEnvironment environment;
        std::string message;
    };
    // Covers a word, zero, an empty value, an index equal to the total, a negative index and each
    // half-set pair. Every message names the variable of the pair in use.
    const Case cases[] = {
        {{{"TEST_TOTAL_SHARDS", "three"}, {"TEST_SHARD_INDEX", "0"}},
         "TEST_TOTAL_SHARDS is `three`, should be a positive integer."},
        {{{"TEST_TOTAL_SHARDS", "0"}, {"TEST_SHARD_INDEX", "0"}},
         "TEST_TOTAL_SHARDS is `0`, should be a positive integer."},
        {{{"TEST_TOTAL_SHARDS", ""}, {"TEST_SHARD_INDEX", "0"}},
         "TEST_TOTAL_SHARDS is ``, should be a positive integer."},
        {{{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", "3"}},
         "TEST_SHARD_INDEX is `3`, should be a whole number below TEST_TOTAL_SHARDS (3)."},
        {{{"TEST_TOTAL_SHARDS", "3"}, {"TEST_SHARD_INDEX", "-1"}},
         "TEST_SHARD_INDEX is `-1`, should be a whole number below TEST_TOTAL_SHARDS (3)."},
        {{{"TEST_SHARD_INDEX", "0"}}, "TEST_SHARD_INDEX is set but TEST_TOTAL_SHARDS is not; a split run needs both."},
        {{{"TEST_TOTAL_SHARDS", "2"}}, "TEST_TOTAL_SHARDS is set but TEST_SHARD_INDEX is not; a split run needs both."},
        {{{"GTEST_TOTAL_SHARDS", "2"}, {"GTEST_SHARD_INDEX", "2"}},
         "GTEST_SHARD_INDEX is `2`, should be a whole number below GTEST_TOTAL_SHARDS (2)."},
        {{{"GTEST_SHARD_INDEX", "1"}}, "GTEST_SHARD_INDEX is set but GTEST_TOTAL_SHARDS is not; a split run needs both."},
    };
    for (const Case& c : cases) {
        // The lambda drops the result, since only the stop is compared.
        EXPECT_EQ(stop_message([&] { (void)shard_from(c.environment); }), c.message);
    }
}

// A body for the entries; keep_shard only moves entries and never calls it.
void noop() {}

TEST(KeepShard, PartsAreDisjointAndMakeUpTheSelection) {
    std::vector<TestEntry> entries;
    const std::string names[] = {"a", "b", "c", "d", "e", "f", "g"};
    for (const std::string& name : names) entries.push_back(test(name, &noop));
    // The totals cover one shard, uneven splits, one entry per shard (7), and more shards than
    // entries (10), where indexes 7 to 9 get empty parts.
    for (std::uint64_t total : {1u, 2u, 3u, 7u, 10u}) {
        std::vector<std::string> together;
        for (std::uint64_t index = 0; index < total; ++index) {
            std::vector<TestEntry> part = entries;
            keep_shard(part, TestShard{index, total});
            for (std::size_t i = 0; i < part.size(); ++i) {
                // Position index + i * total of the selection, so parts differ in size by at most one.
                EXPECT_EQ(part[i].name, names[index + i * total]) << index << "/" << total;
            }
            for (const TestEntry& entry : part) together.emplace_back(entry.name);
        }
        // After sorting, equality with the names shows that each name came from exactly one part:
        // the parts are disjoint and together make up the selection.
        std::sort(together.begin(), together.end());
        EXPECT_EQ(together, std::vector<std::string>(std::begin(names), std::end(names))) << total;
    }
    // UINT64_MAX exceeds the size, so keep_shard keeps position 1 ("b") and breaks before adding
    // the total to the position.
    std::vector<TestEntry> huge = entries;
    keep_shard(huge, TestShard{1, UINT64_MAX});
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(huge[0].name, "b");
}

// Covers a named file being created, an empty name creating nothing without stopping, and a path
// under a missing directory stopping.
TEST(TouchShardStatusFile, CreatedWhenNamed) {
    const proctor::testing::TemporaryDirectory directory;
    const std::filesystem::path status = directory.path() / "status";
    touch_shard_status_file(MapEnvironment{{"TEST_SHARD_STATUS_FILE", status.string()}});
    EXPECT_TRUE(std::filesystem::exists(status));
    // An empty value names no file; the call only has to return.
    touch_shard_status_file(MapEnvironment{{"TEST_SHARD_STATUS_FILE", ""}});

    const std::string missing = (directory.path() / "no" / "status").string();
    const std::string message =
        stop_message([&] { touch_shard_status_file(MapEnvironment{{"TEST_SHARD_STATUS_FILE", missing}}); });
    // rfind from 0 is a prefix test, since the text after the colon is the system's error
    // description.
    EXPECT_EQ(message.rfind("TEST_SHARD_STATUS_FILE is `" + missing + "`, which cannot be created: ", 0), 0u)
        << message;
}

}  // namespace
}  // namespace proctor
