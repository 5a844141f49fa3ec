// Runs split into parts by TEST_TOTAL_SHARDS and TEST_SHARD_INDEX (or the
// GTEST_ pair): the parts of one selection are disjoint, make it up together
// and do not depend on shuffling or the thread count; tests of other parts
// count as filtered out; bad values stop the program before it writes a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e_process.hpp"

namespace {

using e2e::unstable;

// The execution fixture's registry (its tests and its benchmark), in name
// order, as its own JSON listing names it; listed once.
const std::vector<std::string>& listed_fixture_names() {
    static const std::vector<std::string> names = [] {
        const e2e::ProgramRun listing = e2e::run_with_variables(
            EXECUTION_FIXTURE_PATH, {"-Z", "unstable-options", "--format", "json", "--list"}, unstable);
        EXPECT_EQ(listing.status, intake::ExitStatus::exited(0)) << listing.combined();
        static const std::regex entry(
            R"re(\{ "type": "(?:test|benchmark)", "event": "discovered", "name": "([^"]*)")re");
        std::vector<std::string> listed;
        for (std::sregex_iterator it(listing.out.begin(), listing.out.end(), entry), end; it != end; ++it) {
            listed.push_back((*it)[1]);
        }
        std::sort(listed.begin(), listed.end());
        return listed;
    }();
    return names;
}

struct ShardRun {
    std::vector<std::string> names;  // the reported tests, in name order
    bool any_failed = false;         // whether one of them was reported failed
    std::string filtered_out;        // the summary's count
    e2e::ProgramRun run;
};

// One run of `arguments` (as JSON events) with the shard variables set.
ShardRun run_shard(const std::vector<std::string>& arguments, e2e::EnvironmentEntries variables) {
    std::vector<std::string> all = {"-Z", "unstable-options", "--format", "json"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    variables.insert(variables.end(), unstable.begin(), unstable.end());
    ShardRun shard{{}, false, {}, e2e::run_with_variables(EXECUTION_FIXTURE_PATH, all, variables)};
    static const std::regex result(R"re(^\{ "type": "test", "name": "([^"]*)", "event": "(ok|failed|ignored)")re");
    static const std::regex summary(R"re("filtered_out": (\d+))re");
    std::smatch match;
    std::size_t start = 0;
    const std::string& out = shard.run.out;
    for (std::size_t end = out.find('\n'); end != std::string::npos; start = end + 1, end = out.find('\n', start)) {
        const std::string line = out.substr(start, end - start);
        if (std::regex_search(line, match, result)) {
            shard.names.push_back(match[1]);
            if (match[2] == "failed") shard.any_failed = true;
        }
        if (line.find("\"type\": \"suite\"") != std::string::npos && std::regex_search(line, match, summary)) {
            shard.filtered_out = match[1];
        }
    }
    std::sort(shard.names.begin(), shard.names.end());
    return shard;
}

e2e::EnvironmentEntries shard_variables(std::size_t index, std::size_t total, const std::string& pair = "TEST_") {
    return {{pair + "TOTAL_SHARDS", std::to_string(total)}, {pair + "SHARD_INDEX", std::to_string(index)}};
}

// Part i of n is the tests at positions i, i + n, i + 2n, ... of the name-ordered selection.
std::vector<std::string> positions_of_part(const std::vector<std::string>& selection, std::size_t index,
                                           std::size_t total) {
    std::vector<std::string> part;
    for (std::size_t position = index; position < selection.size(); position += total) {
        part.push_back(selection[position]);
    }
    return part;
}

// Splits every part the same way, whether the tests then run shuffled, on one
// thread or several; the last case has more parts than tests.
TEST(Sharding, PartsAreDisjointAndMakeUpTheRunWithAndWithoutShuffle) {
    const std::vector<std::string>& fixture_names = listed_fixture_names();
    struct Split {
        std::size_t total;
        std::vector<std::string> options;
    };
    const std::vector<std::string> in_order = {"--test-threads", "1"};
    const std::vector<std::string> shuffled = {"--test-threads", "3", "--shuffle-seed", "7"};
    const Split splits[] = {{1, in_order}, {2, in_order}, {2, shuffled}, {3, in_order},
                            {3, shuffled}, {7, shuffled}, {24, in_order}};
    for (const Split& split : splits) {
        std::vector<std::string> together;
        for (std::size_t index = 0; index < split.total; ++index) {
            const ShardRun shard = run_shard(split.options, shard_variables(index, split.total));
            const std::string context =
                std::to_string(index) + "/" + std::to_string(split.total) + " " + split.options[1] + "\n";
            EXPECT_EQ(shard.names, positions_of_part(fixture_names, index, split.total)) << context << shard.run.out;
            EXPECT_EQ(shard.filtered_out, std::to_string(fixture_names.size() - shard.names.size())) << context;
            // A part with a failing test fails; the others pass.
            EXPECT_EQ(shard.run.status, intake::ExitStatus::exited(shard.any_failed ? 101 : 0)) << context;
            together.insert(together.end(), shard.names.begin(), shard.names.end());
        }
        std::sort(together.begin(), together.end());
        EXPECT_EQ(together, fixture_names) << split.total;
    }
}

// The parts are taken from the selection, not from the registry.
TEST(Sharding, SplitsTheSelectionAndCountsOtherPartsAsFilteredOut) {
    const std::vector<std::string>& fixture_names = listed_fixture_names();
    const std::vector<std::string> quick = {"quick_00", "quick_01", "quick_02", "quick_03", "quick_04", "quick_05",
                                            "quick_06", "quick_07", "quick_08", "quick_09", "quick_10", "quick_11"};
    const ShardRun shard = run_shard({"quick_"}, shard_variables(1, 4));
    EXPECT_EQ(shard.names, positions_of_part(quick, 1, 4)) << shard.run.out;
    EXPECT_EQ(shard.filtered_out, std::to_string(fixture_names.size() - 3));
    EXPECT_EQ(shard.run.status, intake::ExitStatus::exited(0));

    // The GTEST_ pair splits alike.
    EXPECT_EQ(run_shard({"quick_"}, shard_variables(1, 4, "GTEST_")).names, shard.names);

    // The console report counts the same way.
    const e2e::ProgramRun pretty =
        e2e::run_with_variables(EXECUTION_FIXTURE_PATH, {"quick_"}, shard_variables(1, 4));
    EXPECT_NE(pretty.out.find("\nrunning 3 tests\n"), std::string::npos) << pretty.out;
    const std::string counts = "3 passed; 0 failed; 0 ignored; 0 measured; " +
                               std::to_string(fixture_names.size() - 3) + " filtered out;";
    EXPECT_NE(pretty.out.find(counts), std::string::npos)
        << pretty.out;
}

TEST(Sharding, ListingIsNotSplit) {
    const std::vector<std::string>& fixture_names = listed_fixture_names();
    const e2e::ProgramRun whole = e2e::run_with_variables(EXECUTION_FIXTURE_PATH, {"--list"});
    for (const auto& variables : {shard_variables(1, 3), e2e::EnvironmentEntries{{"TEST_TOTAL_SHARDS", "x"}}}) {
        const e2e::ProgramRun listing = e2e::run_with_variables(EXECUTION_FIXTURE_PATH, {"--list"}, variables);
        EXPECT_EQ(listing.status, intake::ExitStatus::exited(0));
        EXPECT_EQ(listing.out, whole.out);
        const std::string counts = "\n\n" + std::to_string(fixture_names.size() - 1) + " tests, 1 benchmark\n";
        EXPECT_NE(listing.out.find(counts), std::string::npos) << listing.out;
    }
}

TEST(Sharding, StatusFileIsCreated) {
    const e2e::ScratchDirectory scratch;
    const std::filesystem::path status = scratch.path() / "shard_status";
    e2e::EnvironmentEntries variables = shard_variables(0, 2);
    variables.emplace_back("TEST_SHARD_STATUS_FILE", status.string());
    const e2e::ProgramRun run = e2e::run_with_variables(EXECUTION_FIXTURE_PATH, {"passes"}, variables);
    EXPECT_EQ(run.status, intake::ExitStatus::exited(0)) << run.combined();
    EXPECT_TRUE(std::filesystem::exists(status));
}

TEST(Sharding, BadValuesStopBeforeTheReport) {
    struct Case {
        e2e::EnvironmentEntries variables;
        std::string message;
    };
    const Case cases[] = {
        {{{"TEST_TOTAL_SHARDS", "two"}, {"TEST_SHARD_INDEX", "0"}},
         "TEST_TOTAL_SHARDS is `two`, should be a positive integer."},
        {{{"TEST_TOTAL_SHARDS", "0"}, {"TEST_SHARD_INDEX", "0"}}, "TEST_TOTAL_SHARDS is `0`, should be a positive integer."},
        {{{"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "2"}},
         "TEST_SHARD_INDEX is `2`, should be a whole number below TEST_TOTAL_SHARDS (2)."},
        {{{"TEST_SHARD_INDEX", "0"}}, "TEST_SHARD_INDEX is set but TEST_TOTAL_SHARDS is not; a split run needs both."},
        {{{"GTEST_TOTAL_SHARDS", "3"}}, "GTEST_TOTAL_SHARDS is set but GTEST_SHARD_INDEX is not; a split run needs both."},
    };
    for (const Case& c : cases) {
        const e2e::ProgramRun run = e2e::run_with_variables(EXECUTION_FIXTURE_PATH, {"passes"}, c.variables);
        EXPECT_EQ(run.status, intake::ExitStatus::exited(101)) << c.message;
        EXPECT_EQ(run.out, "") << c.message;
        EXPECT_EQ(e2e::without_run_details(run.err), "\nthread 'main' (ID) panicked at harness/run/test_shard.cpp:L:C:\n" +
                                                         c.message + "\n" + e2e::backtrace_note);
    }
}

}  // namespace
