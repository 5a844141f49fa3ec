/*
 * Splits a command line into free arguments and per-option value lists. A Splitter walks the
 * elements once with a single cursor, next_. It hands long options, short-option groups and
 * separate values to helpers that advance that same cursor and append into one SplitArguments. The
 * first error text stops the walk and is returned in place of the split. find_repeated_option is a
 * later, separate check of the collected occurrences against each option's arity in the table.
 */
#include "options/split_arguments.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace proctor {
namespace {

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// The byte length of the UTF-8 character at the start of `text`, so that an
// unknown short option is named whole. Stray bytes count as one character.
std::size_t first_character_length(std::string_view text) {
    // A lead byte of 0xF0 or above starts four bytes, 0xE0 three and 0xC0 two; ASCII and
    // continuation bytes count as one.
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    // A truncated sequence is clipped to what remains, so a three-byte lead alone at the end
    // yields length 1 and nothing past the end is read.
    return length <= text.size() ? length : text.size();
}

class Splitter {
public:
    explicit Splitter(std::span<const std::string> arguments) : arguments_(arguments) {}

    Result<SplitArguments, std::string> run() {
        bool options_ended = false;
        while (next_ < arguments_.size()) {
            const std::string& element = arguments_[next_++];
            std::optional<std::string> error;
            // Empty strings, a bare "-", anything not starting with '-', and everything after "--"
            // are kept in order as free arguments.
            if (options_ended || element.empty() || element == "-" || element.front() != '-') {
                split_.free_arguments.push_back(element);
            } else if (element == "--") {
                options_ended = true;
            } else if (element.starts_with("--")) {
                error = take_long(std::string_view(element).substr(2));
            } else {
                error = take_short_group(std::string_view(element).substr(1));
            }
            // The walk ends at the first failing element, and later elements are never examined.
            if (error) return std::move(*error);
        }
        return std::move(split_);
    }

private:
    std::optional<std::string> take_long(std::string_view body) {
        const std::size_t equals = body.find('=');
        // With no '=', find gives npos and the whole body is the name; "--name=" attaches an empty
        // value, which still counts as attached.
        const std::string_view name = body.substr(0, equals);
        std::optional<std::string_view> attached;
        if (equals != std::string_view::npos) attached = body.substr(equals + 1);
        // A one-character long name is a short name: --h means -h.
        const auto option = name.size() == 1 ? find_short_option(name) : find_long_option(name);
        if (!option) return "Unrecognized option: " + quoted(name);
        if (!spec_of(*option).takes_value()) {
            if (attached) return "Option " + quoted(name) + " does not take an argument";
            record(*option, "");
            return std::nullopt;
        }
        if (attached) {
            record(*option, std::string(*attached));
            return std::nullopt;
        }
        return take_next_element_as_value(*option, name);
    }

    std::optional<std::string> take_short_group(std::string_view characters) {
        while (!characters.empty()) {
            const std::string_view name = characters.substr(0, first_character_length(characters));
            // The name is removed before the lookup so that, for a value option, characters
            // already holds the rest of the group: "-Xfoo", where X takes a value, records "foo".
            characters.remove_prefix(name.size());
            const auto option = find_short_option(name);
            if (!option) return "Unrecognized option: " + quoted(name);
            if (!spec_of(*option).takes_value()) {
                record(*option, "");
                continue;
            }
            // A value option ends the group: the rest is its value, if any.
            if (!characters.empty()) {
                record(*option, std::string(characters));
                return std::nullopt;
            }
            return take_next_element_as_value(*option, name);
        }
        return std::nullopt;
    }

    // The next element is the value whatever it looks like: --skip --list skips "--list".
    std::optional<std::string> take_next_element_as_value(Option option, std::string_view name) {
        if (next_ >= arguments_.size()) return "Argument to option " + quoted(name) + " missing";
        // Advancing next_ consumes the value, so run() never reads it as an option or a free
        // argument.
        record(option, arguments_[next_++]);
        return std::nullopt;
    }

    void record(Option option, std::string value) {
        // Each Option's underlying value indexes its vector in occurrences, and flags append ""
        // once per appearance so that repeats can be counted later.
        split_.occurrences[static_cast<std::size_t>(option)].push_back(std::move(value));
    }

    std::span<const std::string> arguments_;
    std::size_t next_ = 0;
    SplitArguments split_;
};

}  // namespace

Result<SplitArguments, std::string> split_arguments(std::span<const std::string> arguments) {
    return Splitter(arguments).run();
}

std::optional<std::string> find_repeated_option(const SplitArguments& split) {
    for (const OptionSpec& row : option_table) {
        // Repeatable options may collect any number of values; only the first offending row in
        // table order is reported, by its display name.
        if (row.arity != OptionArity::repeatable && split.values(row.option).size() > 1) {
            return "Option " + quoted(row.display_name()) + " given more than once";
        }
    }
    return std::nullopt;
}

}  // namespace proctor
