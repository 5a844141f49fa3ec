#pragma once

#include <cstddef>
#include <string_view>

namespace word_stats {

// Words are runs of characters other than ASCII spaces, tabs and line ends.
std::size_t count_words(std::string_view text);

// The mean number of characters in a word; 0 for a text without words.
double average_word_length(std::string_view text);

}  // namespace word_stats
