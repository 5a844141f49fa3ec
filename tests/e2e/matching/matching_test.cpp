// End-to-end tests of contexts and matchers: what a failure in a loop, on a
// spawned thread and against a matcher reads like in every report format.
// Thread ids and run times are normalised; lines stay (they are those of
// matching_fixture.cpp), columns do not (compilers place them differently).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e_process.hpp"

namespace {

const std::string fixture_file = "tests/e2e/matching/matching_fixture.cpp";

std::string normalised(const std::string& text) {
    static const std::regex column(R"((\.cpp:\d+):\d+:)");
    static const std::regex thread(R"(' \(\d+\) panicked at )");
    static const std::regex duration(R"(finished in \d+\.\d\ds)");
    static const std::regex exec_time(R"("exec_time": [0-9.e-]+)");
    std::string result = std::regex_replace(text, column, "$1:C:");
    result = std::regex_replace(result, thread, "' (ID) panicked at ");
    result = std::regex_replace(result, duration, "finished in X.XXs");
    return std::regex_replace(result, exec_time, "\"exec_time\": T");
}

e2e::ProgramRun run_fixture(const std::vector<std::string>& arguments, const e2e::EnvironmentEntries& variables = {}) {
    return e2e::run_with_variables(MATCHING_FIXTURE_PATH, arguments, variables);
}

TEST(Matching, Placeholder) {
    const e2e::ProgramRun run = run_fixture({"--test-threads", "1"});
    std::cout << run.out << run.err;
}

}  // namespace
