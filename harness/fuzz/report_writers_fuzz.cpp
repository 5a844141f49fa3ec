// Feeds arbitrary names, messages and captured outputs through the JSON and
// JUnit writers and the JUnit file's pieces. Every JSON line must be one
// strict JSON object whose texts read back as the lossy UTF-8 of what went in;
// every JUnit document must be well-formed XML with one testcase per written
// result, whose names, output and failure messages read back unchanged
// whenever XML can carry them as they are.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <deque>

#include <proctor_shared/utf8.hpp>

#include "report/json_writer.hpp"
#include "report/junit_file_text.hpp"
#include "report/junit_writer.hpp"
#include "testing/json_line_reader.hpp"
#include "testing/recording_output_stream.hpp"
#include "testing/xml_document_reader.hpp"

namespace proctor {
namespace {

// Prints the broken rule and the offending text to stderr, then aborts so the fuzzer keeps the
// input as a crash; the detail is printed with an explicit length because fuzzed texts may hold
// NUL bytes.
void require(bool condition, const char* what, std::string_view detail) {
    if (condition) return;
    std::fprintf(stderr, "%s:\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// One decoded input, shared read-only by all three checks, so each writer sees exactly the same
// results and settings.
struct FuzzRun {
    // A deque because emplace_back never moves its existing strings, so views handed out by keep()
    // stay valid as more texts are added; a vector could reallocate and leave entries pointing at
    // freed memory.
    std::deque<std::string> texts;  // the entries' names and ignore messages point into these
    std::vector<TestResult> results;
    bool show_output = false;
    std::optional<std::uint64_t> seed;
};

// Raw byte runs mixed with the pieces that matter to the two formats, so that
// sequences like "]]>" turn up at once instead of after hours of mutation.
std::string consume_text(FuzzedDataProvider& data, std::size_t max_parts) {
    // A consumed byte below the table's size appends that piece; any larger byte appends choice %
    // 16 + 1 raw bytes (200 gives 9), or fewer when the input runs out. The NUL piece is built
    // with an explicit length because a plain literal would make it an empty view.
    static constexpr std::string_view pieces[] = {
        "]]>", "]]", "<?", "<![CDATA[", "\n", "\r\n", "\"", "\\", "&", "<", ">", "\t", "\x1b[31m", "\x7f",
        std::string_view("\0", 1), "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xED\xA0\x80", "\xFF", "\xC3", "\xF0\x9F\x98\x80",
        "::", " - ", "&#xA;", "\\u0000"};
    std::string text;
    const std::size_t parts = data.ConsumeIntegralInRange<std::size_t>(0, max_parts);
    // Stops early when the input is exhausted, so a text may hold fewer parts than were drawn.
    for (std::size_t part = 0; part < parts && data.remaining_bytes() > 0; ++part) {
        const auto choice = data.ConsumeIntegral<std::uint8_t>();
        if (choice < std::size(pieces)) {
            text += pieces[choice];
        } else {
            text += data.ConsumeBytesAsString(choice % 16 + 1);
        }
    }
    return text;
}

// Moves the text into the run and returns a view of the stored copy; entry fields hold views, so
// their text must live here rather than in a temporary.
std::string_view keep(FuzzRun& run, std::string text) { return run.texts.emplace_back(std::move(text)); }

// Draws one of six outcome forms; only the last builds a measured summary, with every value finite
// and no larger than 1e300.
TestOutcome consume_outcome(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 5)) {
        case 0: return TestOutcome::ok();
        case 1: return TestOutcome::failed();
        case 2: return TestOutcome::failed_with_message(consume_text(data, 16));
        case 3: return TestOutcome::ignored();
        case 4: return TestOutcome::time_limit_exceeded();
        default: {
            BenchSummary summary;
            summary.sum = data.ConsumeFloatingPointInRange(0.0, 1e300);
            summary.median = data.ConsumeFloatingPointInRange(0.0, 1e300);
            summary.min = data.ConsumeFloatingPointInRange(0.0, 1e300);
            // Drawing max from [min, 1e300] keeps min <= max in every summary.
            summary.max = data.ConsumeFloatingPointInRange(summary.min, 1e300);
            summary.megabytes_per_second = data.ConsumeIntegral<std::uint64_t>();
            return TestOutcome::measured(summary);
        }
    }
}

// The outcome and output come first, so that short inputs already reach the
// failure forms that write captured output.
FuzzRun consume_run(FuzzedDataProvider& data) {
    FuzzRun run;
    // The order of these calls fixes how every input decodes; reordering them gives each stored
    // input a different meaning.
    run.show_output = data.ConsumeBool();
    if (data.ConsumeBool()) run.seed = data.ConsumeIntegral<std::uint16_t>();
    // At most 12 results per input, which bounds the work each run does; the loop also ends once
    // the data is used up.
    while (data.remaining_bytes() > 0 && run.results.size() < 12) {
        TestOutcome outcome = consume_outcome(data);
        std::string output = consume_text(data, 64);
        // The name, ignore message and source file all point into run.texts through keep(); the
        // function is null because no test body ever runs here.
        TestEntry entry = test(keep(run, consume_text(data, 8)), VoidTestFunction{nullptr});
        entry.kind = data.PickValueInArray({TestKind::unit, TestKind::integration, TestKind::doc, TestKind::unknown});
        entry.ignore = data.ConsumeBool();
        if (data.ConsumeBool()) entry.ignore_message = keep(run, consume_text(data, 8));
        entry.source_file = keep(run, consume_text(data, 4));
        std::optional<std::chrono::nanoseconds> duration;
        // Shifted right by one so the count fits the signed nanoseconds type: the largest draw,
        // 2^64-1, becomes 2^63-1.
        if (data.ConsumeBool()) duration = std::chrono::nanoseconds(data.ConsumeIntegral<std::uint64_t>() >> 1);
        const std::chrono::nanoseconds run_time(data.ConsumeIntegral<std::uint64_t>() >> 1);
        // Only plain failed outcomes get a failure text; run_junit_file_text falls back to "the
        // test failed" when it is empty.
        std::string failure_text = outcome.kind() == TestOutcome::Kind::failed ? consume_text(data, 32) : "";
        run.results.push_back(
            TestResult{entry, std::move(outcome), duration, std::move(output), run_time, std::move(failure_text)});
    }
    return run;
}

// The tally as the run's reporter keeps it, before each result is counted.
void count(RunTally& tally, const TestOutcome& outcome) {
    // Every kind other than ok, ignored and measured counts as a failure, including
    // time_limit_exceeded and failed_with_message.
    switch (outcome.kind()) {
        case TestOutcome::Kind::ok: ++tally.passed; break;
        case TestOutcome::Kind::ignored: ++tally.ignored; break;
        case TestOutcome::Kind::measured: ++tally.measured; break;
        default: ++tally.failed;
    }
}

// Result lines must come in results order, one per result; every other line, such as listing,
// start and timeout lines, is skipped.
void check_json_lines(const testing::RecordingOutputStream& out, const FuzzRun& run) {
    std::size_t result_line = 0;
    for (const std::string& line : out.writes()) {
        // The first newline must be the last byte, so any unescaped newline inside a text fails
        // here; the emptiness test comes first because size() - 1 would wrap on an empty write.
        require(!line.empty() && line.find('\n') == line.size() - 1, "a write that is not one whole line", line);
        const auto members = testing::read_json_object(std::string_view(line).substr(0, line.size() - 1));
        require(members.has_value(), "a line that is not a JSON object", line);
        const auto type = members->find("type");
        const auto event = members->find("event");
        require(type != members->end(), "a line without a type", line);
        // A test line counts as a result only for these three events; bench lines always count.
        const bool test_result = type->second == "test" && event != members->end() &&
                                 (event->second == "ok" || event->second == "failed" || event->second == "ignored");
        if (!test_result && type->second != "bench") continue;
        // at() throws on a surplus result line, and the uncaught exception ends the fuzzer just as
        // require does.
        const TestResult& result = run.results.at(result_line++);
        require(members->at("name") == to_utf8_lossy(result.entry.name), "a name that reads back changed", line);
        // Output is compared only when the writer chose to write it.
        if (const auto stdout_member = members->find("stdout"); stdout_member != members->end()) {
            require(stdout_member->second == to_utf8_lossy(result.output), "an output that reads back changed", line);
        }
        if (result.outcome.kind() == TestOutcome::Kind::failed_with_message) {
            require(members->at("message") == to_utf8_lossy(result.outcome.message()), "a message that reads back changed",
                    line);
        }
    }
    // Fewer result lines than results fails here and shows the whole output.
    require(result_line == run.results.size(), "a result without its line", out.text());
}

// Drives the writer through listing and then a run, in the order a reporter calls it; a true
// return from a callback counts as a failure.
void run_json(const FuzzRun& run) {
    testing::RecordingOutputStream out;
    JsonWriter writer(out);
    DiscoveryTally listed;
    require(!writer.on_discovery_start(), "listing start failed", "");
    for (const TestResult& result : run.results) {
        require(!writer.on_test_discovered(result.entry, "test"), "listing failed", "");
        ++listed.tests;
    }
    require(!writer.on_discovery_finish(listed), "listing finish failed", "");

    RunTally tally;
    tally.show_output = run.show_output;
    tally.total = run.results.size();
    require(!writer.on_run_start(tally.total, run.seed), "run start failed", "");
    for (const TestResult& result : run.results) {
        require(!writer.on_test_start(result.entry), "test start failed", "");
        // on_timeout is called for every test, so timeout lines are mixed in with result lines and
        // must be skipped by check_json_lines.
        require(!writer.on_timeout(result.entry), "timeout failed", "");
        require(!writer.on_result(result, tally), "result failed", "");
        count(tally, result.outcome);
    }
    // Any fixed elapsed time will do; one nanosecond per result keeps it deterministic.
    tally.elapsed = std::chrono::nanoseconds(run.results.size());
    require(writer.on_run_finish(tally).ok(), "run finish failed", "");
    check_json_lines(out, run);
}

// Text that XML carries unchanged: valid UTF-8 without control characters
// (but line feeds), U+FFFE or U+FFFF.
bool carried_unchanged(std::string_view text) {
    // Rejects "a\tb" because the tab is below 0x20, but accepts "a\nb"; 0x7f passes this test.
    if (!is_valid_utf8(text)) return false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n') return false;
    }
    return text.find("\xEF\xBF\xBE") == std::string_view::npos && text.find("\xEF\xBF\xBF") == std::string_view::npos;
}

// Ignored results are left out of the document, so only the rest are collected in written, and the
// i-th testcase belongs to written[i].
void run_junit(const FuzzRun& run) {
    testing::RecordingOutputStream out;
    JunitWriter writer(out);
    RunTally tally;
    tally.show_output = run.show_output;
    tally.total = run.results.size();
    require(!writer.on_run_start(tally.total, run.seed), "run start failed", "");
    std::vector<const TestResult*> written;
    for (const TestResult& result : run.results) {
        require(!writer.on_result(result, tally), "result failed", "");
        count(tally, result.outcome);
        // Each pointer targets an element of the const run.results, which outlives this function.
        if (result.outcome.kind() != TestOutcome::Kind::ignored) written.push_back(&result);
    }
    require(writer.on_run_finish(tally).ok(), "run finish failed", "");

    const std::string document = out.text();
    const auto root = testing::read_xml_document(document);
    require(root.has_value(), "a document that is not well-formed", document);
    require(root->name == "testsuites" && root->children.size() == 1, "an unexpected root", document);
    const auto& cases = root->children[0].children;
    // The suite holds two children beyond the written testcases, and the testcases come first, so
    // cases[i] lines up with written[i].
    require(cases.size() == written.size() + 2, "a testcase count that does not match the results", document);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const TestResult& result = *written[i];
        // The expected name is the one testcase_names derives for the entry, not the raw entry
        // name.
        const std::string expected_name = testcase_names(result.entry).name;
        if (carried_unchanged(expected_name)) {
            require(*cases[i].attribute("name") == expected_name, "a name that reads back changed", document);
        }
        for (const testing::XmlElement& child : cases[i].children) {
            // Output is compared only when XML can carry it byte for byte; anything else only has
            // to leave the document well-formed.
            if (child.name == "system-out" && carried_unchanged(result.output)) {
                require(child.text == result.output, "an output that reads back changed", document);
            }
        }
    }
}

// The JUnit file's document built from its pieces, the opening at its fixed size.
void run_junit_file_text(const FuzzRun& run) {
    constexpr std::string_view timestamp = "2024-02-29T23:59:58Z";
    // The document is written straight into one string through a StringSink, with the declaration
    // first and the opening given the room junit_opening_room reports for this timestamp.
    std::string document(junit_file_declaration);
    StringSink sink(document);
    put_junit_opening(sink, JunitSuiteCounts{run.results.size(), 0, 0, 0, {}}, timestamp,
                      junit_opening_room(timestamp));
    // Unlike JunitWriter, every result becomes a testcase here, ignored ones included.
    for (const TestResult& result : run.results) put_junit_file_testcase(sink, result, result.output, TimeLimits{});
    // The tail takes the first result's output, or an empty view when there are no results.
    put_junit_file_tail(sink, run.results.empty() ? std::string_view{} : run.results.front().output);

    const auto root = testing::read_xml_document(document);
    require(root.has_value(), "a file document that is not well-formed", document);
    require(root->name == "testsuites" && root->children.size() == 1, "an unexpected root", document);
    const auto& cases = root->children[0].children;
    require(cases.size() == run.results.size() + 2, "a testcase count that does not match the results", document);
    for (std::size_t i = 0; i < run.results.size(); ++i) {
        const TestResult& result = run.results[i];
        const TestOutcome::Kind kind = result.outcome.kind();
        if (kind != TestOutcome::Kind::failed && kind != TestOutcome::Kind::failed_with_message) continue;
        // The expected message follows the writer's choice: the outcome's own message, else the
        // failure text, else a fixed fallback, then cut by failure_message_of with " ..." added
        // when cut.
        std::string_view text = result.failure_text.empty() ? "the test failed" : std::string_view(result.failure_text);
        if (kind == TestOutcome::Kind::failed_with_message) text = result.outcome.message();
        const FailureMessage message = failure_message_of(text);
        const std::string expected = std::string(message.head) + (message.cut ? " ..." : "");
        // The failure element must be the testcase's first child.
        require(!cases[i].children.empty() && cases[i].children[0].name == "failure", "a failure without its element",
                document);
        if (carried_unchanged(expected)) {
            require(*cases[i].children[0].attribute("message") == expected, "a message that reads back changed",
                    document);
        }
    }
}

}  // namespace
}  // namespace proctor

// The entry point libFuzzer calls with every input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

// All three checks read the same const run and each writes to its own stream or string, so they
// share no state.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const proctor::FuzzRun run = proctor::consume_run(data);
    proctor::run_json(run);
    proctor::run_junit(run);
    proctor::run_junit_file_text(run);
    return 0;
}
