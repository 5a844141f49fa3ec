/*
 * Checks that a document is well-formed XML of the narrow form the JUnit writer emits, and builds
 * its element tree. read_xml_document first checks UTF-8 and that every code point is an XML
 * character, then runs Reader. Reader is a recursive-descent parser whose helpers advance one
 * shared cursor only past what they accept. element reads a tag and its attributes. content
 * gathers text, CDATA and child elements up to a closing tag. reference decodes each & escape.
 * Comments, processing instructions and doctypes are refused, since a name cannot start with '!'
 * or '?'.
 */
#include "testing/xml_document_reader.hpp"

#include <cstdint>

#include <proctor_shared/utf8.hpp>

#include "report/utf8_append.hpp"

namespace proctor::testing {
namespace {

// The Char production of XML 1.0. It allows tab, newline and carriage return, and leaves out the
// other control characters, surrogates, 0xFFFE and 0xFFFF.
bool is_xml_char(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The code points of valid UTF-8 text.
std::vector<std::uint32_t> code_points(std::string_view text) {
    std::vector<std::uint32_t> points;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The length comes from the lead byte alone. The text has already passed is_valid_utf8, so
        // continuation bytes are not checked here.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // 0x7F >> length keeps the lead byte's payload bits. For é, the bytes C3 A9 give length 2,
        // then 0xC3 & 0x1F = 0x03, then (0x03 << 6) | (0xA9 & 0x3F) = 0xE9.
        std::uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t i = 1; i < length; ++i) point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        points.push_back(point);
        at += length;
    }
    return points;
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<XmlElement> document() {
        // The declaration must be exactly this text at the very start. There is no room for
        // leading space, a byte order mark, other quoting or a standalone attribute.
        if (!take("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) return std::nullopt;
        skip_space();
        XmlElement root;
        if (!element(&root)) return std::nullopt;
        skip_space();
        if (at_ != text_.size()) return std::nullopt;
        return root;
    }

private:
    bool take(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    void skip_space() {
        while (is_space(peek())) ++at_;
    }

    bool name(std::string* out) {
        // Names are ASCII only. They start with a letter, '_' or ':', and may then also contain
        // digits, '-' and '.'.
        const auto first = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; };
        const auto rest = [&](char c) { return first(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
        if (!first(peek())) return false;
        const std::size_t start = at_;
        while (rest(peek())) ++at_;
        *out = std::string(text_.substr(start, at_ - start));
        return true;
    }

    // After "&": a predefined entity or a character reference, appended decoded.
    bool reference(std::string* out) {
        static constexpr std::pair<std::string_view, char> predefined[] = {
            {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
        for (const auto& [entity, character] : predefined) {
            if (take(entity)) {
                *out += character;
                return true;
            }
        }
        if (!take("#")) return false;
        // Only a lowercase x marks hex. In &#X41; the X is not a digit, so no digits are read and
        // the reference fails.
        const bool hex = take("x");
        std::uint32_t code = 0;
        std::size_t digits = 0;
        for (;; ++at_, ++digits) {
            const char c = peek();
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else break;
            code = code * (hex ? 16 : 10) + digit;
            // Checked at every digit, so the value is refused before it could overflow.
            if (code > 0x10FFFF) return false;
        }
        // The code must also be a valid XML character. &#x41; gives A, while &#0; is refused.
        if (digits == 0 || !take(";") || !is_xml_char(code)) return false;
        append_utf8(*out, code);
        return true;
    }

    bool attribute_value(std::string* out) {
        if (!take("\"")) return false;
        while (!take("\"")) {
            // A raw '<' in a value is refused. Only double-quoted values are read.
            if (at_ >= text_.size() || peek() == '<') return false;
            if (take("&")) {
                if (!reference(out)) return false;
            } else {
                *out += text_[at_++];
            }
        }
        return true;
    }

    bool element(XmlElement* out) {
        if (!take("<") || !name(&out->name)) return false;
        while (true) {
            // Each attribute must be preceded by white space, so <a b="1"c="2"> fails.
            const bool spaced = is_space(peek());
            skip_space();
            if (take("/>")) return true;
            if (take(">")) break;
            std::string key;
            std::string value;
            if (!spaced || !name(&key)) return false;
            skip_space();
            if (!take("=")) return false;
            skip_space();
            // A repeated attribute name makes the element fail.
            if (!attribute_value(&value) || out->attribute(key) != nullptr) return false;
            out->attributes.emplace_back(std::move(key), std::move(value));
        }
        // The closing name is matched as a prefix and must be followed by optional space and '>'.
        // So </ab> does not close <a>.
        return content(out) && take("</") && take(out->name) && (skip_space(), take(">"));
    }

    bool content(XmlElement* out) {
        while (at_ < text_.size()) {
            // Stops at any closing tag without taking it. element then checks that the tag names
            // this element.
            if (text_.substr(at_, 2) == "</") return true;
            if (take("<![CDATA[")) {
                const auto end = text_.find("]]>", at_);
                if (end == std::string_view::npos) return false;
                // CDATA is copied raw up to the first ]]>, into the same text as the character
                // data around it.
                out->text += text_.substr(at_, end - at_);
                at_ = end + 3;
            } else if (peek() == '<') {
                XmlElement child;
                if (!element(&child)) return false;
                out->children.push_back(std::move(child));
            } else if (take("&")) {
                if (!reference(&out->text)) return false;
            } else {
                // A literal ]]> is not allowed in character data.
                if (text_.substr(at_, 3) == "]]>") return false;
                out->text += text_[at_++];
            }
        }
        // Running out of text before a closing tag is a failure.
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<XmlElement> read_xml_document(std::string_view document) {
    // Both checks run over the whole document before parsing. A bad character is therefore refused
    // even inside CDATA, where the parser copies bytes as they are.
    if (!is_valid_utf8(document)) return std::nullopt;
    for (const std::uint32_t point : code_points(document)) {
        if (!is_xml_char(point)) return std::nullopt;
    }
    return Reader(document).document();
}

}  // namespace proctor::testing
