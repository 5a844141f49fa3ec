/*
 * Parses the standard part of a compiled terminfo file into a TerminalDescription. The file holds
 * a six-field header of 2-byte counts, then names, boolean flags, numbers, string offsets and the
 * string table, read strictly in that order through one ByteReader whose position only advances.
 * Each count is checked against its capability name table before use, so every index into those
 * tables stays in range, and any short read or bad value returns nothing.
 */
#include "term/parse_terminal_description.hpp"

#include <cstddef>
#include <cstdint>

#include <proctor_shared/utf8.hpp>

#include "term/capability_names.hpp"

namespace proctor {
namespace {

constexpr std::int32_t legacy_magic = 0432;         // numbers are 2 bytes
constexpr std::int32_t wide_number_magic = 01036;   // numbers are 4 bytes

// Little-endian reads that never go past the end of the bytes.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::optional<std::string_view> take(std::size_t count) {
        // position_ never exceeds the size, so subtracting it cannot wrap, whereas adding count to
        // position_ could overflow.
        if (count > bytes_.size() - position_) return std::nullopt;
        std::string_view taken = bytes_.substr(position_, count);
        position_ += count;
        return taken;
    }

    // A signed little-endian integer of 2 or 4 bytes.
    std::optional<std::int32_t> integer(std::size_t width) {
        auto taken = take(width);
        if (!taken) return std::nullopt;
        std::uint32_t value = 0;
        // Bytes are folded from the last to the first. For example, FE FF gives 0xFFFE, which the
        // 2-byte cast sign-extends to -2.
        for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>((*taken)[i]);
        if (width == 2) return static_cast<std::int16_t>(value);
        return static_cast<std::int32_t>(value);
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// A size or count from the header: -1 stands for 0, other negatives are malformed.
std::optional<std::size_t> header_count(std::int32_t value, std::size_t limit) {
    if (value == -1) return 0;
    if (value < 0 || static_cast<std::size_t>(value) > limit) return std::nullopt;
    return static_cast<std::size_t>(value);
}

std::vector<std::string> split_names(std::string_view text) {
    std::vector<std::string> names;
    for (;;) {
        const std::size_t bar = text.find('|');
        // This always yields at least one name; an empty text gives one empty string.
        names.emplace_back(text.substr(0, bar));
        if (bar == std::string_view::npos) return names;
        text.remove_prefix(bar + 1);
    }
}

}  // namespace

std::optional<TerminalDescription> parse_terminal_description(std::string_view bytes) {
    ByteReader reader(bytes);
    std::int32_t header[6];
    for (std::int32_t& field : header) {
        auto value = reader.integer(2);
        if (!value) return std::nullopt;
        field = *value;
    }
    const auto [magic, raw_names_size, raw_booleans, raw_numbers, raw_strings, raw_table_size] = header;
    if (magic != legacy_magic && magic != wide_number_magic) return std::nullopt;
    // Only the numbers section changes width with the magic; string offsets stay 2 bytes in both
    // forms.
    const std::size_t number_width = magic == legacy_magic ? 2 : 4;

    constexpr std::size_t any_size = INT16_MAX;
    const auto names_size = header_count(raw_names_size, any_size);
    const auto boolean_count = header_count(raw_booleans, boolean_capability_count);
    const auto number_count = header_count(raw_numbers, number_capability_count);
    const auto string_count = header_count(raw_strings, string_capability_count);
    const auto table_size = header_count(raw_table_size, any_size);
    if (!names_size || !boolean_count || !number_count || !string_count || !table_size) return std::nullopt;

    TerminalDescription description;

    auto names_part = reader.take(*names_size);
    if (!names_part) return std::nullopt;
    // The names end at their first NUL; bytes after it within names_size are skipped.
    const std::string_view names_text = names_part->substr(0, names_part->find('\0'));
    if (!is_valid_utf8(names_text)) return std::nullopt;
    description.names = split_names(names_text);

    auto flags = reader.take(*boolean_count);
    if (!flags) return std::nullopt;
    for (std::size_t i = 0; i < flags->size(); ++i) {
        // Only the value 1 sets a boolean; 0 and any other value, such as a cancelled mark, leave
        // it out.
        if ((*flags)[i] == 1) description.booleans.emplace(boolean_capability_names[i]);
    }
    // Numbers start on an even offset.
    if ((*names_size + *boolean_count) % 2 != 0 && !reader.take(1)) return std::nullopt;

    for (std::size_t i = 0; i < *number_count; ++i) {
        auto value = reader.integer(number_width);
        if (!value) return std::nullopt;
        // Negative values mark absent (-1) or cancelled (-2) capabilities.
        if (*value >= 0) description.numbers.emplace(number_capability_names[i], static_cast<std::uint32_t>(*value));
    }

    // Holds at most string_capability_count entries, a limit that header_count already enforced
    // for string_count.
    std::int32_t offsets[string_capability_count];
    for (std::size_t i = 0; i < *string_count; ++i) {
        auto offset = reader.integer(2);
        if (!offset) return std::nullopt;
        offsets[i] = *offset;
    }
    auto table = reader.take(*table_size);
    if (!table) return std::nullopt;
    for (std::size_t i = 0; i < *string_count; ++i) {
        if (offsets[i] < 0) continue;  // absent or cancelled
        const auto start = static_cast<std::size_t>(offsets[i]);
        // Each string must start inside the table and end with a NUL inside it, so a string never
        // runs into the bytes that follow.
        if (start >= table->size()) return std::nullopt;
        const std::size_t end = table->find('\0', start);
        if (end == std::string_view::npos) return std::nullopt;
        description.strings.emplace(string_capability_names[i], table->substr(start, end - start));
    }
    return description;
}

}  // namespace proctor
