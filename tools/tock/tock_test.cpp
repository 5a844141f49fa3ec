/*
 * Pins the behaviour of tock's pieces through their public functions: parse_arguments turning a
 * word list into one Command variant, parse_offset_seconds, looks_path_mangled, checked_body and
 * read_body, is_valid_utf8, and record_alarm appending to the file named by alarm_file. Most tests
 * are tables of inputs with expected results. Each failure is labelled with a short description,
 * because many inputs are long or unprintable. The tests that touch the disk each use a distinct
 * name under the gtest temporary directory and remove it when done.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "alarm_store.hpp"
#include "arguments.hpp"
#include "body.hpp"
#include "utf8_check.hpp"

namespace tock {
namespace {

using Arguments = std::vector<std::string>;

// Returns a marker string instead of failing when the command is not an InvalidRequest, so
// EXPECT_EQ reports a mismatch showing both values and the remaining cases still run.
std::string invalid_reason(const Arguments& arguments) {
    const Command command = parse_arguments(arguments);
    const auto* invalid = std::get_if<InvalidRequest>(&command);
    return invalid != nullptr ? invalid->reason : "<not invalid>";
}

TEST(ParseArguments, BodySources) {
    // With no body option the body comes from standard input, and the id and time are kept as the
    // raw words given.
    const Command from_stdin = parse_arguments({"new-alarm", "test-id", "+1h"});
    ASSERT_TRUE(std::holds_alternative<NewAlarmRequest>(from_stdin));
    const auto& stdin_request = std::get<NewAlarmRequest>(from_stdin);
    EXPECT_EQ(stdin_request.id, "test-id");
    EXPECT_EQ(stdin_request.when, "+1h");
    EXPECT_TRUE(std::holds_alternative<FromStandardInput>(stdin_request.body));

    const Command from_file = parse_arguments({"new-alarm", "a", "+1h", "--message-file", "/x/msg.txt"});
    ASSERT_TRUE(std::holds_alternative<NewAlarmRequest>(from_file));
    EXPECT_EQ(std::get<FromMessageFile>(std::get<NewAlarmRequest>(from_file).body).path, "/x/msg.txt");

    // Every word after "--" becomes part of the body verbatim, including one with a space and one
    // that looks like an option, so "--message-file" here is text, not a flag.
    const Command from_words = parse_arguments({"new-alarm", "a", "+1h", "--", "buy", "milk now", "--message-file"});
    ASSERT_TRUE(std::holds_alternative<NewAlarmRequest>(from_words));
    EXPECT_EQ(std::get<FromArguments>(std::get<NewAlarmRequest>(from_words).body).words,
              (Arguments{"buy", "milk now", "--message-file"}));
}

// The cases show the order of checks: the id is checked before the time, and both come before
// anything about the body.
TEST(ParseArguments, RefusesMalformedRequests) {
    const struct {
        Arguments arguments;
        std::string reason;
    } cases[] = {
        {{"new-alarm"}, "missing alarm id"},
        {{"new-alarm", "id"}, "missing due time"},
        {{"new-alarm", "", "+1h"}, "alarm id must be 1 to 64 letters, digits, '-', '_' or '.'"},
        {{"new-alarm", "a/b", "+1h"}, "alarm id must be 1 to 64 letters, digits, '-', '_' or '.'"},
        {{"new-alarm", std::string(65, 'a'), "+1h"}, "alarm id must be 1 to 64 letters, digits, '-', '_' or '.'"},
        {{"new-alarm", "id", "+1h", "--message-file"}, "--message-file needs a path"},
        {{"new-alarm", "id", "+1h", "--message-file", "p", "extra"}, "unexpected argument after the message file"},
        {{"new-alarm", "id", "+1h", "body"}, "unexpected argument; put a body after --"},
    };
    // Only the argument count is printed to tell cases apart, so two failing cases with the same
    // count look alike in the output.
    for (const auto& c : cases) EXPECT_EQ(invalid_reason(c.arguments), c.reason) << c.arguments.size();
}

TEST(ParseArguments, CommandsOtherThanNewAlarm) {
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(parse_arguments({"--help"})));
    // No words at all and an unknown command both give UsageError, while a malformed new-alarm
    // gives InvalidRequest with a reason.
    EXPECT_TRUE(std::holds_alternative<UsageError>(parse_arguments({})));
    EXPECT_TRUE(std::holds_alternative<UsageError>(parse_arguments({"delete-alarm", "x"})));
}

TEST(ParseOffsetSeconds, UnitsAndMalformedOffsets) {
    EXPECT_EQ(parse_offset_seconds("+1h"), 3600);
    EXPECT_EQ(parse_offset_seconds("+45s"), 45);
    EXPECT_EQ(parse_offset_seconds("+30m"), 1800);
    // Units scale by minutes 60, hours 3600, days 86400 and weeks 604800, so "+2d" is 2 × 86400 =
    // 172800.
    EXPECT_EQ(parse_offset_seconds("+2d"), 172800);
    // Nine digits of weeks are accepted and ten are refused, pinning the largest count the parser
    // takes.
    EXPECT_EQ(parse_offset_seconds("+999999999w"), 999999999LL * 604800);
    // Each entry breaks one rule: a missing or wrong sign, a missing number or unit, an unknown
    // unit, a fraction, a space, or text after the unit.
    for (const char* bad : {"", "+", "+h", "1h", "-1h", "+1", "+1y", "+1.5h", "+ 1h", "+1000000000w", "+1hh"}) {
        EXPECT_EQ(parse_offset_seconds(bad), std::nullopt) << bad;
    }
}

TEST(LooksPathMangled, WindowsInstallPrefixesOnly) {
    for (const char* mangled : {"C:/Program Files/Git/wfx-plan-phase 19", "c:\\program files\\git\\x",
                                "D:/Program Files (x86)/Git/usr", "C:/msys64/home/x", "C:/cygwin64/tmp"}) {
        // Matching ignores letter case and accepts either slash, as long as a letter drive and ":"
        // plus a slash come before the install folder.
        EXPECT_TRUE(looks_path_mangled(mangled)) << mangled;
    }
    for (const char* plain : {"/wfx-plan-phase 19", "C:/Users/me/notes", "Program Files/Git/x", "C:Program Files/Git/",
                              "1:/Program Files/Git/x", "buy milk", ""}) {
        // A drive followed by any other folder, a prefix without a drive or slash, or a digit as
        // the drive is not treated as mangled.
        EXPECT_FALSE(looks_path_mangled(plain)) << plain;
    }
}

TEST(CheckedBody, TrimsLineEndsAndRefusesBadBodies) {
    // Only line ends at the end are dropped; the inner "\n" stays, and a "\r\n" pair goes as one.
    EXPECT_EQ(checked_body("reminder from file\n").text, "reminder from file");
    EXPECT_EQ(checked_body("two\nlines\r\n").text, "two\nlines");
    EXPECT_EQ(checked_body("").error, "empty body");
    // A body made only of spaces, tabs and line ends is refused as empty, not kept as blank text.
    EXPECT_EQ(checked_body(" \t\r\n").error, "empty body");
    EXPECT_EQ(checked_body("caf\xc3").error, "body is not valid UTF-8");
    EXPECT_EQ(checked_body(std::string(max_body_bytes + 1, 'x')).error, "body is longer than 65536 bytes");
    // Together with the line above this shows the limit is inclusive: exactly max_body_bytes
    // passes and one more byte fails.
    EXPECT_TRUE(checked_body(std::string(max_body_bytes, 'x')).error.empty());
}

// Each sequence is judged alone, after other text and before other text: a
// sequence cut short at the end is then also one cut short in the middle.
TEST(IsValidUtf8, ShortestFormsOfUnicodeScalarValuesOnly) {
    const struct {
        const char* what;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"U+007F", "\x7f", true},
        {"U+0080", "\xc2\x80", true},
        {"U+07FF", "\xdf\xbf", true},
        {"U+0800", "\xe0\xa0\x80", true},
        {"U+D7FF, below the surrogates", "\xed\x9f\xbf", true},
        {"U+E000, above the surrogates", "\xee\x80\x80", true},
        {"U+FFFF", "\xef\xbf\xbf", true},
        {"U+10000", "\xf0\x90\x80\x80", true},
        {"U+10FFFF", "\xf4\x8f\xbf\xbf", true},
        {"U+0000", std::string(1, '\0'), true},
        {"overlong U+0000 in two bytes", "\xc0\x80", false},
        {"overlong '/' in two bytes", "\xc0\xaf", false},
        {"overlong U+007F in two bytes", "\xc1\xbf", false},
        {"overlong U+07FF in three bytes", "\xe0\x9f\xbf", false},
        {"overlong U+0000 in three bytes", "\xe0\x80\x80", false},
        {"overlong U+FFFF in four bytes", "\xf0\x8f\xbf\xbf", false},
        {"overlong U+0000 in four bytes", "\xf0\x80\x80\x80", false},
        {"surrogate U+D800", "\xed\xa0\x80", false},
        {"surrogate U+DBFF", "\xed\xaf\xbf", false},
        {"surrogate U+DC00", "\xed\xb0\x80", false},
        {"surrogate U+DFFF", "\xed\xbf\xbf", false},
        {"surrogate pair encoded one by one", "\xed\xa0\xbd\xed\xb8\x80", false},
        {"U+110000", "\xf4\x90\x80\x80", false},
        {"U+13FFFF", "\xf4\xbf\xbf\xbf", false},
        {"lead F5", "\xf5\x80\x80\x80", false},
        {"lead F7, U+1FFFFF", "\xf7\xbf\xbf\xbf", false},
        {"lead F8, five bytes", "\xf8\x88\x80\x80\x80", false},
        {"lead FC, six bytes", "\xfc\x84\x80\x80\x80\x80", false},
        {"lead FC with the continuations of four bytes", "\xfc\x80\x80\x80", false},
        {"byte FE", "\xfe", false},
        {"byte FF", "\xff", false},
        {"lone C0", "\xc0", false},
        {"lone C1", "\xc1", false},
        {"lone continuation 80", "\x80", false},
        {"lone continuation BF", "\xbf", false},
        {"two bytes cut after the lead", "\xc3", false},
        {"three bytes cut after one", "\xe2\x82", false},
        {"three bytes cut after the lead", "\xe2", false},
        {"four bytes cut after three", "\xf0\x9f\x98", false},
        {"four bytes cut after two", "\xf0\x9f", false},
        {"lead followed by a lead", "\xc3\xc3", false},
        {"three bytes ended by a lead", "\xe2\x82\xe2", false},
        {"ASCII where a continuation belongs", "\xe2\x41\x82", false},
        {"continuation one too many", "\xc3\xa9\xa9", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.what;
        // Prefixing valid two-byte text and appending " x" checks that a sequence is judged the
        // same wherever it sits in the text.
        EXPECT_EQ(is_valid_utf8("caf\xc3\xa9 " + c.bytes), c.valid) << c.what << ", after text";
        EXPECT_EQ(is_valid_utf8(c.bytes + " x"), c.valid) << c.what << ", before text";
    }
    EXPECT_TRUE(is_valid_utf8(""));
    // The end of the text is the end of the view, whatever lies beyond it.
    const std::string_view text = "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80";
    // Each cut ends inside a multi-byte sequence; cut 4, for example, keeps the lead byte at index
    // 3 but drops its continuation.
    for (const std::size_t cut : {4u, 7u, 8u, 11u, 12u, 13u}) {
        EXPECT_FALSE(is_valid_utf8(text.substr(0, cut))) << "cut at " << cut;
    }
    EXPECT_TRUE(is_valid_utf8(text));
}

// The limit holds for the body without its line ends, however many follow it,
// also when it is read in pieces from a file.
TEST(ReadBody, LimitAppliesAfterTheLineEndsAreDropped) {
    const std::string longest(max_body_bytes, 'x');
    const std::string too_long = "body is longer than 65536 bytes";
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {longest + "\n", ""},
        {longest + "\r\n", ""},
        {longest + std::string(20000, '\n'), ""},
        {longest + "y\n", too_long},
        {longest + std::string(20000, '\n') + "y", too_long},
        {std::string(100000, '\n'), "empty body"},
    };
    const std::filesystem::path message = std::filesystem::path(::testing::TempDir()) / "tock_read_body_message";
    for (const auto& c : cases) {
        // The label gives the size and the last byte as a number, because printing the 65536-byte
        // inputs themselves would bury the failure.
        const std::string shape = std::to_string(c.bytes.size()) + " bytes ending in " +
                                  std::to_string(static_cast<int>(c.bytes.back()));
        EXPECT_EQ(checked_body(c.bytes).error, c.error) << shape;
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before read_body opens it.
        std::ofstream(message, std::ios::binary) << c.bytes;
        const BodyResult from_file = read_body(FromMessageFile{message.string()});
        EXPECT_EQ(from_file.error, c.error) << shape;
        if (c.error.empty()) {
            // EXPECT_TRUE on the comparison keeps a failure from printing both 65536-byte texts;
            // only the shape label is shown.
            EXPECT_TRUE(from_file.text == longest) << shape;
        }
    }
    std::filesystem::remove(message);
}

TEST(AlarmStore, AppendsOneEscapedLinePerAlarm) {
    const std::filesystem::path home = std::filesystem::path(::testing::TempDir()) / "tock_alarm_store_home";
    // The home directory is removed first, so record_alarm must create every folder leading to the
    // alarm file itself.
    std::filesystem::remove_all(home);
    ASSERT_FALSE(record_alarm(home, Alarm{"a", 100, "say \"hi\"\\\n\x01"}).has_value());
    ASSERT_FALSE(record_alarm(home, Alarm{"b", 200, "caf\xc3\xa9"}).has_value());
    std::stringstream content;
    content << std::ifstream(alarm_file(home), std::ios::binary).rdbuf();  // closed before the removal below
    EXPECT_EQ(content.str(),
              "{\"id\":\"a\",\"due\":100,\"body\":\"say \\\"hi\\\"\\\\\\u000a\\u0001\"}\n"
              "{\"id\":\"b\",\"due\":200,\"body\":\"caf\xc3\xa9\"}\n");
    std::filesystem::remove_all(home);
}

// A last line left without its line feed (an editor, a tool that stopped part
// way) stays as it is, and the new alarm goes on a line of its own.
TEST(AlarmStore, EndsAnUnfinishedLastLineBeforeAppending) {
    const std::filesystem::path home = std::filesystem::path(::testing::TempDir()) / "tock_alarm_store_unfinished";
    std::filesystem::remove_all(home);
    // The folders are made by hand so that a file can exist before the first record_alarm call.
    std::filesystem::create_directories(alarm_file(home).parent_path());
    std::ofstream(alarm_file(home), std::ios::binary) << "{\"id\":\"old\",\"due\":1,\"body\":\"kept\"}";
    ASSERT_FALSE(record_alarm(home, Alarm{"a", 100, "x"}).has_value());
    // The second append must not add another line feed: only the unfinished line left before the
    // first append gets one.
    ASSERT_FALSE(record_alarm(home, Alarm{"b", 200, "y"}).has_value());
    std::stringstream content;
    content << std::ifstream(alarm_file(home), std::ios::binary).rdbuf();
    EXPECT_EQ(content.str(),
              "{\"id\":\"old\",\"due\":1,\"body\":\"kept\"}\n"
              "{\"id\":\"a\",\"due\":100,\"body\":\"x\"}\n"
              "{\"id\":\"b\",\"due\":200,\"body\":\"y\"}\n");
    std::filesystem::remove_all(home);
}

TEST(AlarmStore, ReportsAHomeItCannotWriteInto) {
    const std::filesystem::path home = std::filesystem::path(::testing::TempDir()) / "tock_alarm_store_file";
    // Home is made a regular file, so no directory can be created beneath it.
    std::ofstream(home) << "a file, not a directory";
    const auto failure = record_alarm(home, Alarm{"a", 1, "x"});
    ASSERT_TRUE(failure.has_value());
    // A non-empty optional is the failure; only the words "cannot create" are checked, not the
    // whole message.
    EXPECT_NE(failure->find("cannot create"), std::string::npos) << *failure;
    std::filesystem::remove(home);
}

}  // namespace
}  // namespace tock
