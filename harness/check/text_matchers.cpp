#include <proctor/matchers.hpp>

#include <regex>

#include "check/quoted_text.hpp"

namespace proctor::detail {

std::string TextMatcher::describe() const {
    std::string text;
    switch (part_) {
    case TextPart::substring: text = "has substring "; break;
    case TextPart::prefix: text = "starts with "; break;
    case TextPart::suffix: text = "ends with "; break;
    }
    text += expected_ ? quoted_text(*expected_) : "nullptr";
    return text;
}

// A pattern that did not compile keeps the reason, which every match then
// gives: the check fails and says why, and nothing is thrown at the test.
class CompiledPattern {
public:
    explicit CompiledPattern(std::string_view pattern) {
        try {
            regex_.emplace(pattern.begin(), pattern.end(), std::regex::ECMAScript);
        } catch (const std::regex_error& error) {
            error_ = error.what();
        }
    }

    bool matches(std::string_view text, bool whole, MatchNote& note) const {
        if (!regex_) {
            note.add("the regular expression is not valid: ", error_);
            return false;
        }
        try {
            return whole ? std::regex_match(text.begin(), text.end(), *regex_)
                         : std::regex_search(text.begin(), text.end(), *regex_);
        } catch (const std::regex_error& error) {
            // Matching too may give up, on a pattern too complex for the text.
            note.add("the regular expression could not be matched: ", error.what());
            return false;
        }
    }

private:
    std::optional<std::regex> regex_;
    std::string error_;
};

std::shared_ptr<const CompiledPattern> compile_pattern(std::string_view pattern) {
    return std::make_shared<const CompiledPattern>(pattern);
}

bool pattern_matches(const CompiledPattern& pattern, std::string_view text, bool whole, MatchNote& note) {
    return pattern.matches(text, whole, note);
}

std::string PatternMatcher::describe() const {
    return (whole_ ? "matches the regular expression " : "contains a match of the regular expression ") +
           quoted_text(pattern_);
}

}  // namespace proctor::detail
