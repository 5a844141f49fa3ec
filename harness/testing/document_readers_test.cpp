/*
 * Tests the JSON-line and XML readers with one valid document each, checking the decoded values.
 * It then feeds each reader a list of malformed inputs, every one of which must yield nullopt.
 */
#include <gtest/gtest.h>

#include "testing/json_line_reader.hpp"
#include "testing/xml_document_reader.hpp"

namespace proctor::testing {
namespace {

// The fuzzer's own readers: they must accept what is valid and refuse the rest.
TEST(JsonLineReader, ReadsStrictJsonObjectsOnly) {
    const auto members = read_json_object(R"({ "a": "x\"\\\/\b\f\n\r\t\u001b\u00e9\ud83d\ude00", "n": -0.5e+3, "o": {"k": [1, true, null]} })");
    ASSERT_TRUE(members.has_value());
    EXPECT_EQ(members->at("a"), "x\"\\/\b\f\n\r\t\x1b\xC3\xA9\xF0\x9F\x98\x80");
    // Numbers come back as their source text, not converted, so the exponent form is kept as
    // written.
    EXPECT_EQ(members->at("n"), "-0.5e+3");
    // Each bad input breaks strict JSON in one way, such as trailing text, a leading zero, a
    // duplicate key, a missing colon, an unclosed object or a trailing comma.
    for (const char* bad : {"", "[]", "{ \"a\": 1 } x", "{ \"a\": 01 }", "{ \"a\": nan }", "{ \"a\": 1., }",
                            "{ \"a\": \"\x01\" }", "{ \"a\": \"\xFF\" }", "{ \"a\": \"\\x\" }", "{ \"a\": \"\\ud800\" }",
                            "{ \"a\": 1, \"a\": 2 }", "{ \"a\" 1 }", "{ \"a\": 1", "{ \"a\": [1,] }"}) {
        EXPECT_EQ(read_json_object(bad), std::nullopt) << bad;
    }
}

TEST(XmlDocumentReader, ReadsWellFormedDocumentsOnly) {
    constexpr std::string_view declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    const auto root = read_xml_document(std::string(declaration) +
                                        R"(<r a="&lt;&amp;&quot;&#xA;&#65;"><c/><![CDATA[x]]>&#xA;<![CDATA[<?]]>&gt;</r>)" + "\n");
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(*root->attribute("a"), "<&\"\nA");
    // The text joins both CDATA sections with the decoded character and entity references; the
    // newline after the closing root tag is not part of it.
    EXPECT_EQ(root->text, "x\n<?>");
    ASSERT_EQ(root->children.size(), 1u);
    // A document without the XML declaration is refused, so each bad case below is prefixed with
    // the declaration and tests only its own flaw.
    EXPECT_EQ(read_xml_document("<r/>"), std::nullopt) << "no declaration";
    for (const char* bad : {"<r>", "<r></s>", "<r a=\"<\"/>", "<r a=\"1\" a=\"2\"/>", "<r>&bogus;</r>",
                            "<r>&#x1b;</r>", "<r>\x1b</r>", "<r>\xFF</r>", "<r>]]></r>", "<r><![CDATA[x</r>",
                            "<r/><r/>", "<r a=\"1\"b=\"2\"/>", "<r>\xEF\xBF\xBE</r>"}) {
        EXPECT_EQ(read_xml_document(std::string(declaration) + bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace proctor::testing
