#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace proctor {

// A parsed terminal description. Capabilities are keyed by their standard short
// names ("colors", "setaf", "sgr0"); absent ones are simply not in the maps.
struct TerminalDescription {
    std::vector<std::string> names;
    std::set<std::string, std::less<>> booleans;  // the ones that are on
    std::map<std::string, std::uint32_t, std::less<>> numbers;
    std::map<std::string, std::string, std::less<>> strings;  // raw bytes, parameters unexpanded

    friend bool operator==(const TerminalDescription&, const TerminalDescription&) = default;
};

// The description used for the cygwin terminal emulator when no description
// file can be read: eight colours through "setaf" and "setab", reset by "sgr0".
TerminalDescription builtin_cygwin_description();

}  // namespace proctor
