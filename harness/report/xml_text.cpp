#include "report/xml_text.hpp"

#include <proctor/utf8.hpp>

namespace proctor {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

bool is_forbidden_control(unsigned char byte) {
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// U+FFFE and U+FFFF; in valid UTF-8, 0xEF only ever starts a sequence.
bool is_noncharacter_at(std::string_view text, std::size_t at) {
    return text.substr(at, 2) == "\xEF\xBF" && at + 2 < text.size() &&
           (text[at + 2] == '\xBE' || text[at + 2] == '\xBF');
}

std::string xml_characters(std::string_view bytes) {
    const std::string text = to_utf8_lossy(bytes);
    std::string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (is_forbidden_control(static_cast<unsigned char>(text[at]))) {
            result += replacement;
        } else if (is_noncharacter_at(text, at)) {
            result += replacement;
            at += 2;
        } else {
            result += text[at];
        }
    }
    return result;
}

}  // namespace

std::string xml_attribute_text(std::string_view bytes) {
    std::string result;
    for (const char c : xml_characters(bytes)) {
        switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '"': result += "&quot;"; break;
            case '\n': result += "&#xA;"; break;
            default: result += c;
        }
    }
    return result;
}

std::string xml_cdata_text(std::string_view bytes) {
    static constexpr std::string_view open = "<![CDATA[";
    const std::string text = xml_characters(bytes);
    std::string result(open);
    // Set right after a line feed opened a new section; a second line feed
    // then takes that section back instead of closing it empty.
    bool section_just_opened = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::string_view rest = std::string_view(text).substr(at);
        if (rest.starts_with("]]>")) {
            result += "]]]]><![CDATA[>";
            at += 2;
        } else if (rest.starts_with("<?")) {
            result += "<]]><![CDATA[?";
            at += 1;
        } else if (text[at] == '\n') {
            if (section_just_opened) {
                result.resize(result.size() - open.size());
                result += "&#xA;<![CDATA[";
            } else {
                result += "]]>&#xA;<![CDATA[";
            }
            section_just_opened = true;
            continue;
        } else {
            result += text[at];
        }
        section_just_opened = false;
    }
    result += "]]>";
    return result;
}

}  // namespace proctor
