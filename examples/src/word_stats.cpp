/*
 * Counts words as runs of characters that are not separators, and averages the non-separator
 * characters over those words.
 */
#include "word_stats.hpp"

namespace word_stats {
namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::size_t count_words(std::string_view text) {
    std::size_t words = 0;
    bool in_word = false;
    // A word is counted when its first character appears; for "a  b" the two spaces only reset
    // in_word, giving 2.
    for (const char c : text) {
        if (is_separator(c)) {
            in_word = false;
        } else if (!in_word) {
            in_word = true;
            ++words;
        }
    }
    return words;
}

double average_word_length(std::string_view text) {
    std::size_t letters = 0;
    for (const char c : text) letters += is_separator(c) ? 0 : 1;
    const std::size_t words = count_words(text);
    // For "ab c" there are 3 letters over 2 words, giving 1.5; text with no words returns 0.0
    // instead of dividing by zero.
    return words == 0 ? 0.0 : static_cast<double>(letters) / static_cast<double>(words);
}

}  // namespace word_stats
