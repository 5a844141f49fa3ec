#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace proctor::testing {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // values with references resolved
    std::string text;                                              // character data and CDATA, in order
    std::vector<XmlElement> children;

    const std::string* attribute(std::string_view key) const {
        for (const auto& [attribute_name, value] : attributes) {
            if (attribute_name == key) return &value;
        }
        return nullptr;
    }
};

// A checker for the documents the JUnit writer emits: the UTF-8 declaration,
// one root element, then only white space. Every character must be one XML 1.0
// allows; names are ASCII; references must be predefined or name a valid
// character; tags must balance and attributes must not repeat. Answers the root
// element, or nullopt when the document is not well-formed.
std::optional<XmlElement> read_xml_document(std::string_view document);

}  // namespace proctor::testing
