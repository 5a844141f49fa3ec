#include "intake/windows_command_line.hpp"

namespace intake {
namespace {

// Backslashes are literal except before a double quote, where each pair
// stands for one backslash and a lone one escapes the quote.
void append_argument(std::string& line, std::string_view argument) {
    const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string_view::npos;
    if (quote) line.push_back('"');
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
        } else {
            if (c == '"') line.append(backslashes + 1, '\\');
            backslashes = 0;
        }
        line.push_back(c);
    }
    if (quote) {
        line.append(backslashes, '\\');  // so that the closing quote stays a quote
        line.push_back('"');
    }
}

}  // namespace

std::optional<std::string> windows_command_line(std::string_view program, const std::vector<std::string>& arguments) {
    // The program name is parsed without escapes: it ends at the next double quote.
    if (program.find_first_of(std::string_view("\"\0", 2)) != std::string_view::npos) return std::nullopt;
    std::string line = "\"" + std::string(program) + "\"";
    for (const std::string& argument : arguments) {
        if (argument.find('\0') != std::string::npos) return std::nullopt;
        line.push_back(' ');
        append_argument(line, argument);
    }
    return line;
}

}  // namespace intake
