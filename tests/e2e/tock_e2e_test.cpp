// The tock tool run directly: what it accepts, what it records, what it
// refuses, and that no argument list makes it crash.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <regex>
#include <set>

#include <proctor_shared/path_text.hpp>

#include "e2e_process.hpp"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test its own scratch home and tmp directories, so every alarm file a run
// writes lands under home_ and nothing is shared between tests.
class TockRun : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = scratch_.directory("home");
        environment_ = minimal_environment(scratch_.directory("tmp"));
        // HOME is added to the minimal environment, so the tool's alarm file follows the scratch
        // home; a test that rebuilds environment_ must name the home again itself.
        intake::set_environment_entry(environment_, "HOME", home_.string());
    }

    // Each call is a separate run of the tool with environment_ as it stands at that moment, so a
    // test may change environment_ between calls.
    ProgramRun tock(const std::vector<std::string>& arguments, const std::optional<std::string>& input = std::nullopt) {
        return run_program(TOCK_PATH, arguments, environment_, input);
    }
    // The file the tests expect the tool to append to, one JSON object per line.
    fs::path alarms() const { return home_ / ".cairn" / "alarms.jsonl"; }

    // Whole seconds since the epoch, the unit of the recorded "due" field.
    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    }

    ScratchDirectory scratch_;
    fs::path home_;
    EnvironmentEntries environment_;
};

TEST_F(TockRun, AcceptsABodyFromEachSourceAndRecordsIt) {
    const fs::path message = scratch_.path() / "msg.txt";
    std::ofstream(message) << "reminder from file\n";
    // before and after bracket all three runs, so each recorded due must lie between before plus
    // its offset and after plus its offset; for example, if before is 1000 and after is 1002, a1
    // with offset 3600 must be due from 4600 to 4602.
    const std::int64_t before = now();
    const ProgramRun from_stdin = tock({"new-alarm", "a1", "+1h"}, "stdin reminder body");
    const ProgramRun from_file = tock({"new-alarm", "a2", "+30m", "--message-file", message.string()});
    // The words after "--" form the body joined by one space; the quotes inside the second word
    // must come out escaped in the file.
    const ProgramRun from_words = tock({"new-alarm", "a3", "+2d", "--", "call", "the \"office\""});
    const std::int64_t after = now();

    EXPECT_EQ(from_stdin.status, intake::ExitStatus::exited(0));
    EXPECT_EQ(from_stdin.err, "NEW-ALARM-SCHEDULED a1\n");
    EXPECT_EQ(from_file.err, "NEW-ALARM-SCHEDULED a2\n");
    EXPECT_EQ(from_words.err, "NEW-ALARM-SCHEDULED a3\n");
    // The tool reports only on standard error; standard output stays empty for all three runs.
    EXPECT_EQ(from_stdin.out + from_file.out + from_words.out, "");

    const std::string lines = file_bytes(alarms());
    // '.' does not match a newline here, so the body group stays inside one line and each match is
    // exactly one record.
    const std::regex line(R"re(\{"id":"(a\d)","due":(\d+),"body":"(.*)"\}\n)re");
    const struct {
        std::string id;
        std::int64_t offset;
        std::string body;
    } expected[] = {{"a1", 3600, "stdin reminder body"}, {"a2", 1800, "reminder from file"}, {"a3", 172800, R"(call the \"office\")"}};
    // The matches are checked in order, so the file must hold the alarms in the order the runs
    // were made.
    auto match = std::sregex_iterator(lines.begin(), lines.end(), line);
    for (const auto& alarm : expected) {
        ASSERT_NE(match, std::sregex_iterator()) << lines;
        EXPECT_EQ((*match)[1], alarm.id);
        const std::int64_t due = std::stoll((*match)[2]);
        EXPECT_GE(due, before + alarm.offset);
        EXPECT_LE(due, after + alarm.offset);
        EXPECT_EQ((*match)[3], alarm.body);
        ++match;
    }
    // No fourth record may follow the three expected ones.
    EXPECT_EQ(match, std::sregex_iterator()) << lines;
}

TEST_F(TockRun, FallsBackToUserProfileForTheHome) {
    // The rebuilt environment has no HOME; the alarm file appearing under home_ shows the tool
    // took USERPROFILE instead.
    environment_ = minimal_environment(scratch_.directory("tmp"));
    intake::set_environment_entry(environment_, "USERPROFILE", home_.string());
    EXPECT_EQ(tock({"new-alarm", "a1", "+1h"}, "body").status, intake::ExitStatus::exited(0));
    EXPECT_TRUE(fs::exists(alarms()));
}

TEST_F(TockRun, RejectsAPathMangledBodyWithAHint) {
    const ProgramRun result = tock({"new-alarm", "test-id", "+1h", "--", "C:/Program Files/Git/wfx-plan-phase 19"});
    EXPECT_EQ(result.status, intake::ExitStatus::exited(1));
    EXPECT_EQ(result.err,
              "MSYS-mangled body \"C:/Program Files/Git/wfx-plan-phase 19\": a shell rewrote a POSIX path into a "
              "Windows path\nhint: pass the body on standard input or with --message-file, or set MSYS_NO_PATHCONV=1 "
              "for this call\n");
    // A refused body leaves no alarm file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(alarms()));
}

TEST_F(TockRun, RefusesInvalidInput) {
    // A real directory passed as the message file, whose open error text differs by platform.
    const fs::path directory = scratch_.directory("a-directory");
#ifdef _WIN32
    const std::string directory_error = "Permission denied";  // Windows refuses to open a directory as a file
#else
    const std::string directory_error = "Is a directory";
#endif
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> input;
        std::string error;
    } cases[] = {
        {{"new-alarm", "a", "+1h"}, "", "NEW-ALARM-INVALID: empty body\n"},
        {{"new-alarm", "a", "+1h"}, " \n\n", "NEW-ALARM-INVALID: empty body\n"},
        {{"new-alarm", "a", "+1h", "--"}, std::nullopt, "NEW-ALARM-INVALID: empty body\n"},
        {{"new-alarm", "a", "+1h"}, "caf\xc3", "NEW-ALARM-INVALID: body is not valid UTF-8\n"},
        {{"new-alarm", "a", "+1h"}, std::string(70000, 'x'), "NEW-ALARM-INVALID: body is longer than 65536 bytes\n"},
        {{"new-alarm", "a", "tomorrow"}, "body",
         "NEW-ALARM-INVALID: bad due time \"tomorrow\": expected +N followed by s, m, h, d or w\n"},
        {{"new-alarm", "a", "+1h", "--message-file", "/nonexistent/msg.txt"}, std::nullopt,
         "NEW-ALARM-INVALID: cannot read message file \"/nonexistent/msg.txt\": No such file or directory\n"},
        {{"new-alarm", "a", "+1h", "--message-file", directory.string()}, std::nullopt,
         "NEW-ALARM-INVALID: cannot read message file \"" + directory.string() + "\": " + directory_error + "\n"},
        {{"new-alarm"}, std::nullopt, "NEW-ALARM-INVALID: missing alarm id\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun result = tock(c.arguments, c.input);
        EXPECT_EQ(result.err, c.error);
        // Any nonzero exit code passes; a status without an exit code, such as a signal, fails the
        // check.
        EXPECT_TRUE(result.status.code().has_value() && result.status.code() != 0u) << c.error;
    }
    // None of the refused cases may create the alarm file.
    EXPECT_FALSE(fs::exists(alarms()));
}

// The edge code points of each sequence length arrive in the alarm file byte
// for byte; malformed sequences are refused and nothing is recorded for them.
TEST_F(TockRun, TakesTheBodyOnlyAsUtf8) {
    const std::string edges = "\x7f \xc2\x80 \xdf\xbf \xe0\xa0\x80 \xef\xbf\xbf \xf0\x90\x80\x80 \xf4\x8f\xbf\xbf";
    const ProgramRun accepted = tock({"new-alarm", "edges", "+1h"}, edges);
    EXPECT_EQ(accepted.err, "NEW-ALARM-SCHEDULED edges\n");
    const std::string recorded = file_bytes(alarms());
    // The bytes must be recorded unchanged between the body quotes, with no escaping of these code
    // points.
    EXPECT_NE(recorded.find(",\"body\":\"" + edges + "\"}\n"), std::string::npos) << recorded;

    const struct {
        const char* what;
        const char* bytes;
    } malformed[] = {
        {"overlong '/'", "\xc0\xaf"},
        {"overlong U+07FF", "\xe0\x9f\xbf"},
        {"overlong U+FFFF", "\xf0\x8f\xbf\xbf"},
        {"surrogate U+D800", "\xed\xa0\x80"},
        {"U+110000", "\xf4\x90\x80\x80"},
        {"lead F5", "\xf5\x80\x80\x80"},
        {"byte FF", "\xff"},
        {"cut short in the middle", "\xe2\x82 middle"},
        {"cut short at the end", "end \xf0\x9f\x98"},
    };
    for (const auto& c : malformed) {
        // The bad bytes follow "body " so the refusal is about the encoding and not an empty body.
        const ProgramRun refused = tock({"new-alarm", "bad", "+1h"}, std::string("body ") + c.bytes);
        EXPECT_EQ(refused.status, intake::ExitStatus::exited(1)) << c.what;
        EXPECT_EQ(refused.err, "NEW-ALARM-INVALID: body is not valid UTF-8\n") << c.what;
    }
    // After every refusal the file is still byte for byte what the accepted run wrote.
    EXPECT_EQ(file_bytes(alarms()), recorded);
}

TEST_F(TockRun, ReportsAnAlarmItCannotRecord) {
    // A plain file where the .cairn directory belongs makes creating it fail; only the start of
    // the message is compared, because the rest is platform error text.
    std::ofstream(home_ / ".cairn") << "a file where the directory belongs";
    const ProgramRun result = tock({"new-alarm", "a", "+1h"}, "body");
    EXPECT_EQ(result.status, intake::ExitStatus::exited(1));
    EXPECT_TRUE(result.err.starts_with("NEW-ALARM-FAILED: cannot create " + (home_ / ".cairn").string())) << result.err;
}

// Many tools append at once, each a line longer than a stdio buffer: every line
// arrives whole. The tools all wait on their standard input, which is closed for
// all of them together, so that their appends meet. With 50 tools an append in
// several writes still came through whole now and then on two cores. Under a
// sanitizer or Wine, where a start costs many times as much and the test is
// there for what the append does with memory, threads or the Windows calls,
// 20 do.
TEST_F(TockRun, ConcurrentAppendsKeepEveryLineWhole) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(_WIN32)
    constexpr int tools = 20;
#else
    constexpr int tools = 150;
#endif
    constexpr std::size_t longest_body = 64 * 1024;
    // Even tools get 5000 bytes, odd ones 65536, exactly the body limit, which is still accepted;
    // the letter cycles with i, so tool 27 writes 65536 'b's.
    const auto body_of = [](int i) {
        return std::string(i % 2 == 0 ? 5000 : longest_body, static_cast<char>('a' + i % 26));
    };
    std::vector<intake::StartedChild> started;
    // All children are started before any gets input, so each one is blocked reading its standard
    // input.
    for (int i = 0; i < tools; ++i) {
        const std::vector<std::string> arguments = {"new-alarm", "a" + std::to_string(i), "+1h"};
        auto child = intake::start_child(intake::ChildLaunch{proctor::path_to_utf8(TOCK_PATH), arguments, environment_});
        ASSERT_TRUE(child.ok()) << child.error().debug_rendering();
        started.push_back(std::move(child.value()));
    }
    for (int i = 0; i < tools; ++i) ASSERT_TRUE(started[i].input.write_all(body_of(i)));
    // Closing every input in one tight loop releases the children together so that their appends
    // overlap.
    for (auto& child : started) child.input.close();
    for (int i = 0; i < tools; ++i) {
        std::string err;
        // Standard error is read to the end before waiting, and its text is shown if the exit
        // status is wrong.
        EXPECT_TRUE(started[i].error.read_to_end(err));
        const auto status = started[i].process.wait();
        ASSERT_TRUE(status.ok());
        EXPECT_EQ(status.value(), intake::ExitStatus::exited(0)) << err;
    }

    // Each line is {"id":"a<i>","due":<seconds>,"body":"<body of i>"}; a line that is not is shown by its start.
    const std::string lines = file_bytes(alarms());
    // Non-empty and at most 12 ASCII digits, so a garbled line cannot pass as a number.
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.size() <= 12 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::set<int> seen;
    std::size_t start = 0;
    // Splits on newlines; after the loop, start sits one past the last newline found.
    for (std::size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = lines.substr(start, end - start);
        // Out-of-range bounds give an empty string instead of throwing, so a short or garbled line
        // fails the comparison rather than aborting the test.
        const auto piece = [&line](std::size_t from, std::size_t to) {
            return from <= to && to <= line.size() ? line.substr(from, to - from) : std::string();
        };
        // 8 is the length of {"id":"a; for a line starting {"id":"a12", id_end is 10 and the
        // number is "12".
        const std::size_t id_end = std::min(line.find('"', 8), line.size());
        // 8 is also the length of ","due": so the due digits start right after it, and due_end is
        // the comma before the body.
        const std::size_t due_end = std::min(line.find(',', id_end + 8), line.size());
        const std::string number = piece(8, id_end);
        // && evaluates left to right, so stoi inside body_of only runs once the number is known to
        // be 1 to 3 digits.
        const bool whole = piece(0, 8) == "{\"id\":\"a" && digits(number) && number.size() <= 3 &&
                           piece(id_end, id_end + 8) == "\",\"due\":" && digits(piece(id_end + 8, due_end)) &&
                           piece(due_end, line.size()) == ",\"body\":\"" + body_of(std::stoi(number)) + "\"}";
        ASSERT_TRUE(whole) << "line " << seen.size() + 1 << " of " << line.size() << " bytes: " << line.substr(0, 60);
        // An id seen twice fails the test, even when both lines are whole.
        EXPECT_TRUE(seen.insert(std::stoi(number)).second) << "alarm a" << number << " twice";
    }
    // start reaches the size only when the file ends right after a newline.
    EXPECT_EQ(start, lines.size()) << "the file ends inside a line";
    // One distinct id per tool must have arrived.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(tools));
}

TEST_F(TockRun, NeverCrashesOnAnyArgumentList) {
    // Hand-picked lists: empty, blank, missing values, an overflowing due time, an oversized body,
    // invalid UTF-8 and help requests.
    std::vector<std::vector<std::string>> lists = {
        {}, {""}, {"new-alarm"}, {"--"}, {"new-alarm", "", ""}, {"new-alarm", "id", "+", "--message-file"},
        {"new-alarm", "id", "+99999999999999999999h"}, {"new-alarm", "id", "+1h", "--", std::string(100000, 'x')},
        {"new-alarm", "\xff\xfe", "+1h"}, {"help"}, {"-h"}, {"new-alarm", "id", "+1h", "--message-file", ""},
    };
    const std::vector<std::string> pieces = {"new-alarm", "id", "+1h", "+0s", "--", "--message-file", "",
                                             "-",         "C:/Program Files/Git/x", "\xc3", "+1w", "help"};
    std::mt19937 generator(20240611);  // fixed, so that a failure repeats
    for (int i = 0; i < 150; ++i) {
        // Zero to six arguments, each drawn from pieces with repeats allowed.
        std::vector<std::string> list(generator() % 7);
        for (std::string& argument : list) argument = pieces[generator() % pieces.size()];
        lists.push_back(std::move(list));
    }
    // tock's own exit codes: 0, rejected input (1), usage (2) and an exception that escaped (70). A crash
    // gives none of them: a signal on POSIX, an exception code on Windows.
    const std::set<std::uint32_t> own_codes = {0, 1, 2, 70};
    for (const auto& list : lists) {
        const ProgramRun result = tock(list, "body");
        const std::optional<std::uint32_t> code = result.status.code();
        // A missing exit code or one outside own_codes fails, and the message names only the
        // argument count.
        EXPECT_TRUE(code && own_codes.contains(*code))
            << result.status.debug_rendering() << " for " << list.size() << " arguments";
    }
}

}  // namespace
}  // namespace e2e
