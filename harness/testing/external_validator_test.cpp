#include <proctor/testing/external_validator.hpp>

#include <gtest/gtest.h>

namespace proctor::testing {
namespace {

// The checks the writer tests rely on must be able to fail.
TEST(ExternalValidators, RejectBrokenReports) {
    if (!tool_installed("python3") || !tool_installed("xmllint")) GTEST_SKIP() << "python3 or xmllint is not installed";
    EXPECT_EQ(json_lines_rejected("{ \"a\": 1 }\n{}\n"), std::nullopt);
    for (const char* bad : {"{ \"a\": 1 }", "{ \"a\": nan }\n", "{ \"a\": \"\x01\" }\n", "{ \"a\": \"\xFF\" }\n",
                            "{ \"a\": 01 }\n", "{} {}\n", "[]\n"}) {
        EXPECT_NE(json_lines_rejected(bad), std::nullopt) << bad;
    }

    const std::string valid = R"(<testsuites><testsuite name="t" tests="1" failures="0" errors="0">)"
                              R"(<testcase name="a" time="0.5"/></testsuite></testsuites>)";
    EXPECT_EQ(junit_schema_rejected(valid), std::nullopt);
    EXPECT_NE(xml_rejected("<a><![CDATA[\x1b]]></a>"), std::nullopt);
    EXPECT_NE(xml_rejected("<a b=\"<\"/>"), std::nullopt);
    for (const char* bad : {R"(<testsuites><testsuite name="t" tests="1" failures="0" errors="0"><testcase name="a" time="1e-3"/></testsuite></testsuites>)",
                            R"(<testsuites><testsuite name="t" tests="1" failures="0"/></testsuites>)",
                            R"(<testsuites><testsuite name="t" tests="1" failures="0" errors="0" extra="x"/></testsuites>)"}) {
        EXPECT_NE(junit_schema_rejected(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace proctor::testing
