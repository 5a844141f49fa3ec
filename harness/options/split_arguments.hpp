#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <proctor_shared/result.hpp>

#include "options/option_table.hpp"

namespace proctor {

// The argument list taken apart: free arguments in order, and every
// occurrence of every option with its value ("" for flags).
struct SplitArguments {
    std::vector<std::string> free_arguments;
    std::array<std::vector<std::string>, option_count> occurrences;

    const std::vector<std::string>& values(Option option) const {
        return occurrences[static_cast<std::size_t>(option)];
    }
    bool given(Option option) const { return !values(option).empty(); }
    // The value of a value option that was given.
    const std::string& value(Option option) const { return values(option).front(); }
};

// Splits the arguments after the program path. The first element that cannot
// be taken apart ends the split with its error text.
Result<SplitArguments, std::string> split_arguments(std::span<const std::string> arguments);

// The first option, in table order, that occurred more than once without being
// repeatable; its error text, or nothing.
std::optional<std::string> find_repeated_option(const SplitArguments& split);

}  // namespace proctor
