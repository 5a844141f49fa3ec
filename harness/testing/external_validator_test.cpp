/*
 * Checks the external validators that the report writer tests rely on. The first test gives each
 * validator documents it must accept and broken ones it must refuse, so a check that lets
 * everything through is caught. The second test sets the host-check variable to a folder. Under
 * that variable each validator accepts at once and leaves its document behind. The test then runs
 * the host's Python check script over the folder through host_step, and judges the script's exit
 * status and printed summary. Both tests skip without python3 or xmllint.
 */
#include <proctor/testing/external_validator.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <proctor/testing/scoped_variable.hpp>
#include <proctor/testing/temporary_directory.hpp>

namespace proctor::testing {
namespace {

// The checks the writer tests rely on must be able to fail.
TEST(ExternalValidators, RejectBrokenReports) {
    if (checked_after_the_run()) {
        GTEST_SKIP() << "the documents are checked on the host after the run; the host's own run tests the checks";
    }
    if (!tool_installed("python3") || !tool_installed("xmllint")) GTEST_SKIP() << "python3 or xmllint is not installed";
    // Two objects, each ending in a newline, pass. Each broken case below differs from this by a
    // missing final newline, NaN, a raw control character, a byte that is not valid UTF-8, a
    // leading zero, two values on one line, or a top-level array.
    EXPECT_EQ(json_lines_rejected("{ \"a\": 1 }\n{}\n"), std::nullopt);
    for (const char* bad : {"{ \"a\": 1 }", "{ \"a\": nan }\n", "{ \"a\": \"\x01\" }\n", "{ \"a\": \"\xFF\" }\n",
                            "{ \"a\": 01 }\n", "{} {}\n", "[]\n"}) {
        EXPECT_NE(json_lines_rejected(bad), std::nullopt) << bad;
    }

    const std::string valid = R"(<testsuites><testsuite name="t" tests="1" failures="0" errors="0">)"
                              R"(<testcase name="a" time="0.5"/></testsuite></testsuites>)";
    EXPECT_EQ(junit_schema_rejected(valid), std::nullopt);
    // A raw escape character is refused even inside CDATA, and a raw '<' is refused even inside an
    // attribute value.
    EXPECT_NE(xml_rejected("<a><![CDATA[\x1b]]></a>"), std::nullopt);
    EXPECT_NE(xml_rejected("<a b=\"<\"/>"), std::nullopt);
    // The schema refuses an exponent in time, a testsuite without errors, and an extra attribute
    // on testsuite.
    for (const char* bad : {R"(<testsuites><testsuite name="t" tests="1" failures="0" errors="0"><testcase name="a" time="1e-3"/></testsuite></testsuites>)",
                            R"(<testsuites><testsuite name="t" tests="1" failures="0"/></testsuites>)",
                            R"(<testsuites><testsuite name="t" tests="1" failures="0" errors="0" extra="x"/></testsuites>)"}) {
        EXPECT_NE(junit_schema_rejected(bad), std::nullopt) << bad;
    }
}

#ifndef _WIN32
// The result of one run of the check script. status stays -1 when the pipe cannot be opened or the
// script does not exit normally. output holds stdout and stderr together.
struct HostStep {
    int status = -1;
    std::string output;
};

// The host's step over the folder, as the Windows tree runs it after its tests.
HostStep host_step(const std::filesystem::path& folder) {
    HostStep step;
    // The script path comes from the CHECK_DOCUMENTS_PATH macro, pasted in as a string literal.
    // 2>&1 sends the script's complaints into the same pipe as its summary.
    const std::string command = "python3 '" CHECK_DOCUMENTS_PATH "' recorded '" + folder.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return step;
    std::array<char, 4096> buffer{};
    // fread is repeated until it returns 0, so output gets everything the script printed before it
    // exited.
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) step.output.append(buffer.data(), count);
    const int status = pclose(pipe);
    // pclose answers a wait status, and only a normal exit carries a code. A script killed by a
    // signal therefore reads as -1.
    step.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return step;
}

// Checked after the run, every document is accepted at once and left in the
// folder; the host's step then rejects each broken one by its file, and a
// folder with nothing to check.
TEST(ExternalValidators, HostStepReadsWhatWasLeftAndRejectsTheBroken) {
    if (!tool_installed("python3") || !tool_installed("xmllint")) GTEST_SKIP() << "python3 or xmllint is not installed";
    const TemporaryDirectory directory;
    // Two folders under one temporary directory. good gets only valid documents; bad gets three
    // broken ones and one valid one.
    const std::filesystem::path good = directory.path() / "good";
    const std::filesystem::path bad = directory.path() / "bad";
    const std::string valid_junit = R"(<testsuites><testsuite name="t" tests="1" failures="0" errors="0">)"
                                    R"(<testcase name="a" time="0.5"/></testsuite></testsuites>)";
    {
        // ScopedVariable sets the variable for this block only. The check after both blocks
        // expects checked_after_the_run to be false again.
        const ScopedVariable folder(host_check_variable, good.string());
        ASSERT_TRUE(checked_after_the_run());
        EXPECT_TRUE(tool_installed("python3"));
        EXPECT_EQ(json_lines_rejected("{ \"a\": 1 }\n{}\n"), std::nullopt);
        EXPECT_EQ(xml_rejected("<a/>"), std::nullopt);
        EXPECT_EQ(junit_schema_rejected(valid_junit), std::nullopt);
    }
    {
        const ScopedVariable folder(host_check_variable, bad.string());
        // Even broken documents are accepted here, because they are judged only later by the host
        // step.
        EXPECT_EQ(json_lines_rejected("{ \"a\": nan }\n"), std::nullopt);
        EXPECT_EQ(xml_rejected("<a b=\"<\"/>"), std::nullopt);
        EXPECT_EQ(junit_schema_rejected(R"(<testsuites><testsuite name="t" tests="1" failures="0"/></testsuites>)"),
                  std::nullopt);
        // This fourth document is valid, so the bad folder's summary counts four documents but
        // only three rejections.
        EXPECT_EQ(json_lines_rejected("{}\n"), std::nullopt);
    }
    EXPECT_FALSE(checked_after_the_run());

    const HostStep accepted = host_step(good);
    EXPECT_EQ(accepted.status, 0) << accepted.output;
    EXPECT_NE(accepted.output.find("3 documents checked, 0 rejected"), std::string::npos) << accepted.output;

    const HostStep rejected = host_step(bad);
    // Exit status 1 marks a folder that holds any rejected document.
    EXPECT_EQ(rejected.status, 1) << rejected.output;
    EXPECT_NE(rejected.output.find("4 documents checked, 3 rejected"), std::string::npos) << rejected.output;
    // One complaint line per broken document, each naming its file.
    std::vector<std::string> named;
    // Splits the output on newlines. A last line without a newline is never looked at.
    for (std::size_t start = 0, end = 0; (end = rejected.output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = rejected.output.substr(start, end - start);
        // rfind from position 0 is a starts-with test. Only lines that begin with a path inside
        // the bad folder count as complaints, and the text before ": " is that path.
        if (line.rfind(bad.string() + "/", 0) == 0) named.push_back(line.substr(0, line.find(": ")));
    }
    ASSERT_EQ(named.size(), 3u) << rejected.output;
    // The complaints are expected in the same order as the broken documents were written above:
    // JSON lines, plain XML, then JUnit.
    EXPECT_TRUE(named[0].ends_with(".jsonl")) << named[0];
    // A .junit.xml name also ends in .xml, so the plain XML document is told apart by excluding
    // that suffix.
    EXPECT_TRUE(named[1].ends_with(".xml") && !named[1].ends_with(".junit.xml")) << named[1];
    EXPECT_TRUE(named[2].ends_with(".junit.xml")) << named[2];

    // This folder was never created. The script treats having nothing to check as a failure, not a
    // pass.
    const HostStep empty = host_step(directory.path() / "none");
    EXPECT_EQ(empty.status, 1) << empty.output;
    EXPECT_NE(empty.output.find("no documents were left to check"), std::string::npos) << empty.output;
}
#endif

}  // namespace
}  // namespace proctor::testing
