/*
 * Parses one JSON text by recursive descent. Reader holds the text and a cursor, and each helper
 * advances the cursor only past what it accepted. read_json_object builds a fresh Reader and asks
 * it for a top-level object. That path decodes keys and string values, keeps other values as their
 * raw source slice, and refuses duplicate keys. Nested values are only validated, through value,
 * container and number, which store nothing. string serves both roles and decodes only when given
 * somewhere to put the result. Any failure answers nullopt, and no partial result is returned.
 */
#include "testing/json_line_reader.hpp"

#include <proctor_shared/utf8.hpp>

#include "report/utf8_append.hpp"

namespace proctor::testing {
namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<std::map<std::string, std::string>> top_level_object() {
        std::map<std::string, std::string> members;
        skip_space();
        if (!take('{')) return std::nullopt;
        skip_space();
        if (!take('}')) {
            do {
                skip_space();
                std::string key;
                if (!string(&key)) return std::nullopt;
                skip_space();
                if (!take(':')) return std::nullopt;
                skip_space();
                std::string value;
                // start is taken after the spaces, so a non-string value is kept exactly as
                // written. For {"a": [1, 2]} the stored value is "[1, 2]".
                const std::size_t start = at_;
                if (peek() == '"') {
                    if (!string(&value)) return std::nullopt;
                } else {
                    if (!this->value()) return std::nullopt;
                    value = std::string(text_.substr(start, at_ - start));
                }
                // A repeated top-level key fails the whole object rather than replacing the first
                // value.
                if (!members.emplace(std::move(key), std::move(value)).second) return std::nullopt;
                skip_space();
            } while (take(','));
            if (!take('}')) return std::nullopt;
        }
        skip_space();
        // Anything other than white space after the closing brace rejects the text, for example a
        // second object on the same line.
        if (at_ != text_.size()) return std::nullopt;
        return members;
    }

private:
    // Answers '\0' past the end. No branch accepts '\0', so running out of text fails the same way
    // a wrong character does.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    bool take(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool take(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    void skip_space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
    }
    bool digits() {
        const std::size_t start = at_;
        while (peek() >= '0' && peek() <= '9') ++at_;
        return at_ > start;
    }

    bool value() {
        skip_space();
        switch (peek()) {
            case '{': return container('}', true);
            case '[': return container(']', false);
            case '"': return string(nullptr);
            case 't': return take("true");
            case 'f': return take("false");
            case 'n': return take("null");
            default: return number();
        }
    }

    bool container(char close, bool with_keys) {
        ++at_;
        skip_space();
        if (take(close)) return true;
        do {
            skip_space();
            // In objects, each member first needs a string key and a colon. The comma operator
            // runs skip_space between the two.
            if (with_keys && !(string(nullptr) && (skip_space(), take(':')))) return false;
            if (!value()) return false;
            skip_space();
        } while (take(','));
        return take(close);
    }

    bool number() {
        take('-');
        // Accepts a lone 0, or a digit 1 to 9 followed by more digits. In 01 the number stops
        // after the 0 and leaves the 1 for the caller. The 1 matches neither ',' nor '}', so the
        // text is rejected.
        if (!take('0') && !(peek() >= '1' && peek() <= '9' && digits())) return false;
        if (take('.') && !digits()) return false;
        if (take('e') || take('E')) {
            // The sign after an exponent is optional, and at most one of + or - is taken.
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        return true;
    }

    // Reads exactly four hex digits, in either case, most significant first. It fails at the first
    // character that is not a hex digit.
    bool hex4(unsigned* value) {
        *value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            unsigned digit = 0;
            if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
            else return false;
            *value = *value * 16 + digit;
            ++at_;
        }
        return true;
    }

    // Decodes into `out` when given; lone surrogates are refused.
    bool string(std::string* out) {
        if (!take('"')) return false;
        std::string decoded;
        const std::size_t start = at_;
        while (true) {
            if (at_ >= text_.size()) return false;
            const auto byte = static_cast<unsigned char>(text_[at_]);
            if (byte == '"') break;
            // Raw control characters, including a newline, must be escaped.
            if (byte < 0x20) return false;
            if (byte != '\\') {
                decoded += text_[at_++];
                continue;
            }
            ++at_;
            const char escape = peek();
            ++at_;
            switch (escape) {
                case '"': decoded += '"'; break;
                case '\\': decoded += '\\'; break;
                case '/': decoded += '/'; break;
                case 'b': decoded += '\b'; break;
                case 'f': decoded += '\f'; break;
                case 'n': decoded += '\n'; break;
                case 'r': decoded += '\r'; break;
                case 't': decoded += '\t'; break;
                case 'u': {
                    unsigned code = 0;
                    if (!hex4(&code)) return false;
                    // A low surrogate is accepted only directly after a high one.
                    if (code >= 0xDC00 && code <= 0xDFFF) return false;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low = 0;
                        if (!take("\\u") || !hex4(&low) || low < 0xDC00 || low > 0xDFFF) return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(decoded, code);
                    break;
                }
                default: return false;
            }
        }
        // Raw bytes pass the loop one at a time, so UTF-8 validity is checked once, over the raw
        // span between the quotes. Escapes are ASCII and cannot spoil that check.
        if (!is_valid_utf8(text_.substr(start, at_ - start))) return false;
        ++at_;
        if (out != nullptr) *out = std::move(decoded);
        return true;
    }

    // text_ is a view, so the text passed in must outlive the Reader. at_ only ever moves forward.
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<std::map<std::string, std::string>> read_json_object(std::string_view text) {
    return Reader(text).top_level_object();
}

}  // namespace proctor::testing
