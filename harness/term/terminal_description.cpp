/*
 * Builds the fallback cygwin description in code: one name, an eight-colour count and four string
 * capabilities with parameters left unexpanded, and no booleans.
 */
#include "term/terminal_description.hpp"

namespace proctor {

TerminalDescription builtin_cygwin_description() {
    TerminalDescription description;
    description.names = {"cygwin"};
    description.numbers = {{"colors", 8}};
    description.strings = {
        {"sgr0", "\x1b[0m"},
        {"bold", "\x1b[1m"},
        {"setaf", "\x1b[3%p1%dm"},
        {"setab", "\x1b[4%p1%dm"},
    };
    return description;
}

}  // namespace proctor
