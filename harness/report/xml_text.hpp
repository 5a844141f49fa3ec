#pragma once

#include <string_view>

#include "report/byte_sink.hpp"

namespace proctor {

// Captured bytes and test texts become XML in two forms. Both first decode the
// bytes as UTF-8 (each invalid sequence becomes U+FFFD) and replace every
// character XML 1.0 forbids (control characters other than tab, line feed and
// carriage return; U+FFFE and U+FFFF) with U+FFFD, so any test output still
// gives a document that XML readers accept. Neither allocates anything of its own.

// The text of an attribute value: "&", "<" and the double quote as entity
// references, a line feed as "&#xA;" (so readers keep it), all else unchanged.
void put_xml_attribute_text(ByteSink& out, std::string_view bytes);

// The text as CDATA sections: "]]>" and "<?" are split across sections, and
// every line feed stands between sections as "&#xA;". Empty sections between
// consecutive line feeds are left out; the first and last section always stay.
// "a\nb\n" gives <![CDATA[a]]>&#xA;<![CDATA[b]]>&#xA;<![CDATA[]]>
void put_xml_cdata_text(ByteSink& out, std::string_view bytes);

}  // namespace proctor
