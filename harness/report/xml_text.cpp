/*
 * Turns arbitrary bytes into XML attribute text or CDATA content in one pass. Both callers handle
 * markup-significant bytes themselves and pass every other position to put_xml_character, which
 * measures one UTF-8 sequence and either keeps it or substitutes U+FFFD. XmlOutput sits between
 * them and the sink: consecutive kept ranges grow into one run of the input that is written as a
 * single substring only when replacement text intervenes or the object is destroyed, so unchanged
 * text reaches the sink in as few puts as possible.
 */
#include "report/xml_text.hpp"

#include "core/utf8_sequence.hpp"

namespace proctor {
namespace {

// The UTF-8 encoding of U+FFFD.
constexpr std::string_view replacement = "\xEF\xBF\xBD";

bool is_forbidden_control(unsigned char byte) {
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

// U+FFFE and U+FFFF.
bool is_noncharacter(std::string_view sequence) { return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF"; }

// Puts the input's bytes that stay as they are in runs, and everything else in between.
class XmlOutput {
public:
    XmlOutput(ByteSink& out, std::string_view input) : out_(out), input_(input) {}
    // Writes the last pending run; put_xml_attribute_text ends without a put and relies on this.
    ~XmlOutput() { flush(); }

    // A range starting where the run ends extends it: keep(0,1) then keep(1,3) give one run 0..3,
    // and a later keep(5,6) first writes 0..3.
    void keep(std::size_t from, std::size_t to) {
        if (from != kept_to_) flush();
        // After a flush the run is empty, so the new range becomes its start.
        if (kept_from_ == kept_to_) kept_from_ = from;
        kept_to_ = to;
    }
    void put(std::string_view text) {
        // Flushing first keeps the output in input order.
        flush();
        out_.put(text);
    }

private:
    void flush() {
        if (kept_from_ != kept_to_) out_.put(input_.substr(kept_from_, kept_to_ - kept_from_));
        kept_from_ = kept_to_;
    }

    ByteSink& out_;
    std::string_view input_;
    std::size_t kept_from_ = 0;
    std::size_t kept_to_ = 0;
};

// Keeps the sequence at `at` or puts U+FFFD for it; answers its length in the input.
std::size_t put_xml_character(XmlOutput& output, std::string_view bytes, std::size_t at) {
    // A negative length marks an invalid sequence; its magnitude is the number of bytes the
    // replacement stands for.
    const int length = utf8_sequence_length(bytes, at);
    if (length < 0) {
        output.put(replacement);
        return static_cast<std::size_t>(-length);
    }
    const auto size = static_cast<std::size_t>(length);
    // A one-byte sequence is checked against the control set, a longer one only against the two
    // noncharacters.
    const bool forbidden = size == 1 ? is_forbidden_control(static_cast<unsigned char>(bytes[at]))
                                     : is_noncharacter(bytes.substr(at, size));
    if (forbidden) {
        output.put(replacement);
    } else {
        output.keep(at, at + size);
    }
    return size;
}

}  // namespace

void put_xml_attribute_text(ByteSink& out, std::string_view bytes) {
    XmlOutput output(out, bytes);
    for (std::size_t at = 0; at < bytes.size();) {
        switch (bytes[at]) {
            case '&': output.put("&amp;"); break;
            case '<': output.put("&lt;"); break;
            case '"': output.put("&quot;"); break;
            case '\n': output.put("&#xA;"); break;
            // continue skips the ++at below, since the helper already answered how far to move.
            default: at += put_xml_character(output, bytes, at); continue;
        }
        ++at;
    }
}

// A section is opened lazily after a line feed, so that the empty sections
// between consecutive line feeds are never written.
void put_xml_cdata_text(ByteSink& out, std::string_view bytes) {
    static constexpr std::string_view open = "<![CDATA[";
    XmlOutput output(out, bytes);
    // The first section is opened before the loop, so empty input still gives "<![CDATA[]]>".
    output.put(open);
    bool section_open = true;
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes[at] == '\n') {
            // Only the first of consecutive line feeds closes a section; the rest stand alone as
            // references until other text reopens one.
            output.put(section_open ? "]]>&#xA;" : "&#xA;");
            section_open = false;
            ++at;
            continue;
        }
        if (!section_open) {
            output.put(open);
            section_open = true;
        }
        const std::string_view rest = bytes.substr(at);
        // Splitting after "]]" puts the ">" into a new section, so "x]]>y" gives
        // "<![CDATA[x]]]]><![CDATA[>y]]>".
        if (rest.starts_with("]]>")) {
            output.put("]]]]><![CDATA[>");
            at += 3;
        } else if (rest.starts_with("<?")) {
            output.put("<]]><![CDATA[?");
            at += 2;
        } else {
            at += put_xml_character(output, bytes, at);
        }
    }
    // Input ending in a line feed reopens an empty section, so the output always ends with one:
    // "\n" gives "<![CDATA[]]>&#xA;<![CDATA[]]>".
    if (!section_open) output.put(open);
    output.put("]]>");
}

}  // namespace proctor
