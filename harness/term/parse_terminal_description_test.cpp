/*
 * Tests the parser on descriptions built byte by byte with DescriptionBytes, patched in the header
 * by with_header_field, and compared with what sample_description expects. It then tests files
 * compiled by tic and those installed on the system, checked against tput where it exists. The
 * hand-built cases cover both number widths, an extended part, every truncation and each kind of
 * malformation. The tic cases confirm that the capability name tables follow the order of compiled
 * files.
 */
#include "term/parse_terminal_description.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <proctor/testing/temporary_directory.hpp>
#include <proctor/testing/terminal_tools.hpp>

#include "core/environment.hpp"
#include "term/capability_names.hpp"
#include "term/find_terminal_description.hpp"
#include "testing/map_environment.hpp"

namespace proctor {
namespace {

namespace fs = std::filesystem;
using testing::command_output;

// A compiled description written byte by byte, so that each test can break one thing.
struct DescriptionBytes {
    std::int16_t magic = 0432;
    std::string names = "fixture|alias";
    std::string booleans;
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> string_offsets;
    std::string table;

    // Writes the header from the member sizes, then the names with their NUL (hence size + 1) and
    // the booleans. A pad byte follows when the length is odd, so numbers start on an even offset,
    // then come numbers in the width the magic picks, 2-byte offsets and the table.
    std::string build() const {
        const std::size_t number_width = magic == 0432 ? 2 : 4;
        std::string bytes;
        auto put = [&bytes](std::int32_t value, std::size_t width) {
            // Little-endian: byte i holds bits 8i to 8i+7, so for width 2 only the low 16 bits are
            // kept.
            for (std::size_t i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        };
        put(magic, 2);
        put(static_cast<std::int32_t>(names.size() + 1), 2);
        put(static_cast<std::int32_t>(booleans.size()), 2);
        put(static_cast<std::int32_t>(numbers.size()), 2);
        put(static_cast<std::int32_t>(string_offsets.size()), 2);
        put(static_cast<std::int32_t>(table.size()), 2);
        bytes += names;
        bytes.push_back('\0');
        bytes += booleans;
        if (bytes.size() % 2 != 0) bytes.push_back('\0');
        for (std::int32_t number : numbers) put(number, number_width);
        for (std::int16_t offset : string_offsets) put(offset, 2);
        return bytes + table;
    }
};

// Header fields: 0 magic, 1 names size, 2 booleans, 3 numbers, 4 strings, 5 table size.
std::string with_header_field(std::string bytes, std::size_t field, std::int16_t value) {
    // Overwrites one field in place without rebuilding the body, so the counts no longer agree
    // with what follows them.
    bytes[2 * field] = static_cast<char>(value & 0xFF);
    bytes[2 * field + 1] = static_cast<char>((value >> 8) & 0xFF);
    return bytes;
}

// A small valid description: booleans am and xenl (one cancelled), numbers cols
// and colors (one absent), strings cbt and sgr0 (one cancelled).
DescriptionBytes sample(std::int16_t magic, std::int32_t colors) {
    DescriptionBytes sample;
    sample.magic = magic;
    sample.booleans = std::string("\0\1\0\0\1\xFE", 6);  // am (1), xenl (4), eo cancelled (5)
    // Index 0 is cols and index 13 colors; -1 marks absent and -2 cancelled, so only those two are
    // read back.
    sample.numbers = {80, -1, -2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, colors};
    sample.string_offsets.assign(40, -1);
    sample.string_offsets[0] = 0;    // cbt
    sample.string_offsets[1] = -2;   // bel, cancelled
    // cbt is the 3 bytes at offset 0 plus its NUL, so sgr0 begins at offset 4, and the table's 9
    // bytes end with sgr0's NUL.
    sample.string_offsets[39] = 4;   // sgr0
    sample.table = std::string("\x1b[Z\0\x1b[0m\0", 9);
    return sample;
}

TerminalDescription sample_description(std::uint32_t colors) {
    TerminalDescription expected;
    expected.names = {"fixture", "alias"};
    expected.booleans = {"am", "xenl"};
    expected.numbers = {{"cols", 80}, {"colors", colors}};
    expected.strings = {{"cbt", "\x1b[Z"}, {"sgr0", "\x1b[0m"}};
    return expected;
}

TEST(ParseTerminalDescription, ReadsBothNumberWidths) {
    EXPECT_EQ(parse_terminal_description(sample(0432, 256).build()), sample_description(256));
    // The wide form reads colors from 4 bytes; 70000 does not fit in 2.
    EXPECT_EQ(parse_terminal_description(sample(01036, 70000).build()), sample_description(70000));
}

TEST(ParseTerminalDescription, IgnoresAnExtendedPartAfterTheStandardOne) {
    // Eleven bytes follow the standard table, and the parser must never read them.
    const std::string bytes = sample(0432, 8).build() + std::string("\x02\x00\x01\x00\xff\xff junk", 11);
    EXPECT_EQ(parse_terminal_description(bytes), sample_description(8));
}

TEST(ParseTerminalDescription, RejectsEveryTruncation) {
    for (std::int16_t magic : {std::int16_t{0432}, std::int16_t{01036}}) {
        const std::string bytes = sample(magic, 8).build();
        // Every prefix, from empty up to one byte short, must fail, because the table's final NUL
        // is the last byte the parser needs.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            // A copy of exactly `length` bytes, so that sanitizers catch a read past it.
            const std::string prefix = bytes.substr(0, length);
            EXPECT_EQ(parse_terminal_description(prefix), std::nullopt) << "magic " << magic << ", " << length;
        }
    }
}

TEST(ParseTerminalDescription, RejectsMalformedFiles) {
    const std::string valid = sample(0432, 8).build();
    DescriptionBytes bad_name = sample(0432, 8);
    bad_name.names = "caf\xC3|\xFF";
    DescriptionBytes offset_outside = sample(0432, 8);
    // Offset 9 equals the table size, the first position outside the table.
    offset_outside.string_offsets[39] = 9;
    DescriptionBytes unterminated = sample(0432, 8);
    // The table loses its last NUL, leaving sgr0 unterminated.
    unterminated.table = std::string("\x1b[Z\0\x1b[0m", 8);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"magic 0433", with_header_field(valid, 0, 0433)},
        {"magic 0", with_header_field(valid, 0, 0)},
        {"45 booleans", with_header_field(valid, 2, 45)},
        {"40 numbers", with_header_field(valid, 3, 40)},
        {"415 strings", with_header_field(valid, 4, 415)},
        {"names size -2", with_header_field(valid, 1, -2)},
        {"boolean count -2", with_header_field(valid, 2, -2)},
        {"table size -5", with_header_field(valid, 5, -5)},
        {"names not UTF-8", bad_name.build()},
        {"string offset past the table", offset_outside.build()},
        {"string without its terminator", unterminated.build()},
        {"empty file", ""},
    };
    // The header patches exceed the capability tables, use a magic of neither form, or give a
    // negative count other than -1; names size -2 differs from the allowed -1.
    for (const auto& c : cases) EXPECT_EQ(parse_terminal_description(c.bytes), std::nullopt) << c.what;
}

TEST(ParseTerminalDescription, AcceptsFullTablesAndMinusOneCounts) {
    DescriptionBytes full;
    // Every boolean, number and string is set, with all string offsets pointing at the single "x",
    // so the counts equal the table sizes, the largest the parser accepts.
    full.booleans.assign(boolean_capability_count, '\1');
    full.numbers.assign(number_capability_count, 1);
    full.string_offsets.assign(string_capability_count, 0);
    full.table = std::string("x\0", 2);
    const auto description = parse_terminal_description(full.build());
    ASSERT_TRUE(description);
    EXPECT_EQ(description->booleans.size(), boolean_capability_count);
    EXPECT_EQ(description->numbers.size(), number_capability_count);
    EXPECT_EQ(description->strings.size(), string_capability_count);

    DescriptionBytes names_only;
    std::string bytes = names_only.build();
    // Setting the four counts after the names to -1 makes each read as 0; build wrote nothing
    // after the names, so no section is present.
    for (std::size_t field = 2; field <= 5; ++field) bytes = with_header_field(bytes, field, -1);
    const auto empty = parse_terminal_description(bytes);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->names, (std::vector<std::string>{"fixture", "alias"}));
    EXPECT_TRUE(empty->booleans.empty() && empty->numbers.empty() && empty->strings.empty());
}

std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::optional<TerminalDescription> installed_description(const std::string& name) {
    // An empty environment limits the search to the fixed system directories.
    const auto path = find_terminal_description(name, testing::MapEnvironment{});
    if (!path) return std::nullopt;
    const auto bytes = read_file(*path);
    return bytes ? parse_terminal_description(*bytes) : std::nullopt;
}

TEST(ParseTerminalDescription, MatchesWhatTputReadsFromInstalledDescriptions) {
    if (!testing::terminfo_tools_available()) GTEST_SKIP() << "tic and tput are not installed";
    for (const std::string name : {"xterm-256color", "linux", "dumb"}) {
        SCOPED_TRACE(name);
        const auto description = installed_description(name);
        ASSERT_TRUE(description) << "no usable description";
        EXPECT_EQ(description->names.front(), name);
        const std::string tput = "tput -T " + name + " ";
        for (const char* boolean : {"am", "bce", "xenl", "km"}) {
            // The test counts a value from command_output as tput succeeding, which for a boolean
            // tput does only when it is set.
            EXPECT_EQ(description->booleans.contains(boolean), command_output(tput + boolean).has_value()) << boolean;
        }
        const auto colors = description->numbers.find("colors");
        // tput prints -1 for an absent colors number, hence that text when the map has no colors.
        EXPECT_EQ(colors == description->numbers.end() ? "-1\n" : std::to_string(colors->second) + "\n",
                  command_output(tput + "colors"));
        for (const char* string : {"sgr0", "op", "bold", "smul", "kf63", "setab"}) {
            const auto found = description->strings.find(string);
            if (found == description->strings.end()) {
                EXPECT_EQ(command_output(tput + string + " 2>/dev/null"), std::nullopt) << string;
            } else if (found->second.find('%') == std::string::npos) {
                EXPECT_EQ(command_output(tput + string), found->second) << string;
            }
        }
    }
}

TEST(ParseTerminalDescription, ParsesEveryInstalledDescription) {
    std::size_t parsed = 0;
    for (const char* root : {"/lib/terminfo", "/usr/share/terminfo"}) {
        std::error_code error;
        // The error_code overloads let a missing root end the loop instead of throwing.
        for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file()) continue;
            const auto bytes = read_file(it->path());
            ASSERT_TRUE(bytes);
            // Every regular file found must parse; the count decides only whether the test is
            // skipped.
            EXPECT_TRUE(parse_terminal_description(*bytes)) << it->path();
            ++parsed;
        }
    }
    if (parsed == 0) GTEST_SKIP() << "no terminal descriptions installed";
}

// Compiles one description that sets every standard capability tic knows to a
// value of its own, and checks that each name reads back its value: the name
// tables are in the order compiled files use.
TEST(ParseTerminalDescription, NameTablesMatchTheCompiledOrder) {
    if (!testing::terminfo_tools_available()) GTEST_SKIP() << "tic and tput are not installed";
    // The tables end in obsolete capabilities that tic does not write.
    constexpr std::size_t booleans_written = 37;
    constexpr std::size_t numbers_written = 33;
    constexpr std::size_t strings_written = 394;
    // Numbers get 1000 + i and strings v followed by i, so each value is unique and a value read
    // under the wrong name shows which index it came from.
    std::string source = "allcaps|every standard capability,\n";
    for (std::size_t i = 0; i < numbers_written; ++i) {
        source += "\t" + std::string(number_capability_names[i]) + "#" + std::to_string(1000 + i) + ",\n";
    }
    for (std::size_t i = 0; i < strings_written; ++i) {
        source += "\t" + std::string(string_capability_names[i]) + "=v" + std::to_string(i) + ",\n";
    }
    // One description per boolean, since a boolean carries no value to tell them apart.
    for (std::size_t i = 0; i < booleans_written; ++i) {
        // Each boolN description sets only the i-th boolean, so its parsed set must hold exactly
        // that name.
        source += "bool" + std::to_string(i) + "|one boolean,\n\t" + std::string(boolean_capability_names[i]) + ",\n";
    }
    testing::TemporaryDirectory directory;
    ASSERT_TRUE(testing::compile_with_tic(directory.path(), source));

    // tic places each description under its first character, so allcaps is in a and every boolN is
    // in b.
    const auto all = parse_terminal_description(*read_file(directory.path() / "a" / "allcaps"));
    ASSERT_TRUE(all);
    for (std::size_t i = 0; i < numbers_written; ++i) {
        EXPECT_EQ(all->numbers.at(std::string(number_capability_names[i])), 1000 + i) << number_capability_names[i];
    }
    for (std::size_t i = 0; i < strings_written; ++i) {
        EXPECT_EQ(all->strings.at(std::string(string_capability_names[i])), "v" + std::to_string(i))
            << string_capability_names[i];
    }
    for (std::size_t i = 0; i < booleans_written; ++i) {
        const auto one = parse_terminal_description(*read_file(directory.path() / "b" / ("bool" + std::to_string(i))));
        ASSERT_TRUE(one);
        EXPECT_EQ(one->booleans, (std::set<std::string, std::less<>>{std::string(boolean_capability_names[i])}));
    }
}

TEST(ParseTerminalDescription, ReadsWideNumbersWrittenByTic) {
    if (!testing::terminfo_tools_available()) GTEST_SKIP() << "tic and tput are not installed";
    testing::TemporaryDirectory directory;
    ASSERT_TRUE(testing::compile_with_tic(
        directory.path(), "wide|many colours,\n\tcolors#70000, setaf=\\E[38;5;%p1%dm, setab=\\E[48;5;%p1%dm,\n"));
    const auto bytes = read_file(directory.path() / "w" / "wide");
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->substr(0, 2), "\x1e\x02");  // tic chose the 4-byte form
    const auto description = parse_terminal_description(*bytes);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->numbers.at("colors"), 70000u);
    EXPECT_EQ(description->strings.at("setaf"), "\x1b[38;5;%p1%dm");
}

}  // namespace
}  // namespace proctor
