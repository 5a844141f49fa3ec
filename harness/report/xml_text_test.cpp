/*
 * Checks both XML text forms against byte-to-XML tables, then builds one document from every byte
 * value and the troublesome markup fragments and has xmllint parse it when that tool is installed.
 */
#include "report/xml_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include <proctor/testing/external_validator.hpp>

namespace proctor {
namespace {

// Collects the sink's output into one string so it can be compared whole.
std::string xml_attribute_text(std::string_view bytes) {
    std::string text;
    StringSink sink(text);
    put_xml_attribute_text(sink, bytes);
    return text;
}

std::string xml_cdata_text(std::string_view bytes) {
    std::string text;
    StringSink sink(text);
    put_xml_cdata_text(sink, bytes);
    return text;
}

struct TextCase {
    std::string_view bytes;
    std::string_view xml;
};

TEST(XmlCdataText, SplitsSectionsAroundLineFeedsAndMarkup) {
    // In "]]]>" the first bracket is kept plainly: only the "]]>" starting at the second byte is
    // split, and the "\n" rows show the trailing empty section that follows a final line feed.
    const TextCase cases[] = {
        {"", "<![CDATA[]]>"},
        {"plain", "<![CDATA[plain]]>"},
        {"a\nb\n", "<![CDATA[a]]>&#xA;<![CDATA[b]]>&#xA;<![CDATA[]]>"},
        {"\n", "<![CDATA[]]>&#xA;<![CDATA[]]>"},
        {"\n\n", "<![CDATA[]]>&#xA;&#xA;<![CDATA[]]>"},
        {"a\n\n\nb", "<![CDATA[a]]>&#xA;&#xA;&#xA;<![CDATA[b]]>"},
        {"x]]>y", "<![CDATA[x]]]]><![CDATA[>y]]>"},
        {"]]]>", "<![CDATA[]]]]]><![CDATA[>]]>"},
        {"]]>\n", "<![CDATA[]]]]><![CDATA[>]]>&#xA;<![CDATA[]]>"},
        {"<?xml?>", "<![CDATA[<]]><![CDATA[?xml?>]]>"},
        {"a]", "<![CDATA[a]]]>"},
        {"<&\"\t\r", "<![CDATA[<&\"\t\r]]>"},
        // Text that itself looks like an empty section start keeps its bytes.
        {"<![CDATA[\n", "<![CDATA[<![CDATA[]]>&#xA;<![CDATA[]]>"},
    };
    for (const auto& c : cases) EXPECT_EQ(xml_cdata_text(c.bytes), c.xml) << c.bytes;
}

TEST(XmlAttributeText, EscapesWhatAttributeValuesCannotHoldLiterally) {
    const TextCase cases[] = {
        {"a&b<c\"d", "a&amp;b&lt;c&quot;d"},
        {"line\nnext", "line&#xA;next"},
        {"> ' / \t", "> ' / \t"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    // ">", the single quote and tab need no escape inside a double-quoted value, and valid
    // multi-byte UTF-8 passes unchanged.
    for (const auto& c : cases) EXPECT_EQ(xml_attribute_text(c.bytes), c.xml) << c.bytes;
}

// Control characters other than tab, line feed and carriage return, U+FFFE,
// U+FFFF and invalid UTF-8 would make the document unreadable.
TEST(XmlText, ReplacesCharactersXmlCannotCarryWithTheReplacementCharacter) {
    // Rows of invalid bytes expect one replacement per byte here: two bytes give two U+FFFD and
    // three give three.
    const TextCase cases[] = {
        {"\x1b[31mred", "\xEF\xBF\xBD[31mred"},
        {std::string_view("nul\0end", 7), "nul\xEF\xBF\xBD" "end"},
        {"\x01\x08\x0B\x0C\x1F", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\x7F", "\x7F"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"bad \xFF\xC3", "bad \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xml_attribute_text(c.bytes), c.xml) << c.bytes;
        // No row holds a line feed or the markup CDATA splits, so the CDATA form is the attribute
        // form inside a single section.
        EXPECT_EQ(xml_cdata_text(c.bytes), "<![CDATA[" + std::string(c.xml) + "]]>") << c.bytes;
    }
}

TEST(XmlText, XmlReadersAcceptEveryByteAndSequence) {
    // Skipped rather than failed, since the check needs the external tool.
    if (!testing::tool_installed("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    std::string every_byte;
    // Every byte from 0 to 255, including NUL and high bytes that are invalid UTF-8 on their own.
    for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
    // Appends section delimiters, an instruction start, runs of line feeds, a noncharacter and the
    // characters attributes escape.
    const std::string nasty = every_byte + "]]><?\n\n<![CDATA[\n]]]>\xEF\xBF\xBE&amp;\"<";
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"" + xml_attribute_text(nasty) +
                                 "\">" + xml_cdata_text(nasty) + "</r>\n";
    // No rejection reason means the parser accepted the document.
    EXPECT_EQ(testing::xml_rejected(document), std::nullopt);
}

}  // namespace
}  // namespace proctor
