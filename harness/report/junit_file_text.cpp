/*
 * Writes the JUnit file's XML piece by piece into a ByteSink: an opening that holds the suite
 * counts, one line per finished or still-running test, and a tail. The opening is padded with
 * spaces up to the room that junit_opening_room measures. It measures that room by writing the
 * opening into a counting sink with every count at its largest, so a later opening with real
 * counts comes out the same length. failure_message_of cuts failure messages to a line limit and a
 * byte limit, on UTF-8 character boundaries, and the whole text then goes into the element's body.
 * Testcase names and starts come from junit_writer, and escaping and number text come from the
 * included helpers.
 */
#include "report/junit_file_text.hpp"

#include <limits>

#include "core/utf8_sequence.hpp"
#include "report/junit_writer.hpp"
#include "report/xml_text.hpp"

namespace proctor {
namespace {

// Counts what passes through to another sink.
class CountingSink final : public ByteSink {
public:
    // With a null target the sink only measures, which is how junit_opening_room learns the
    // opening's length without writing it anywhere.
    explicit CountingSink(ByteSink* out) : out_(out) {}
    void put(std::string_view bytes) override {
        count_ += bytes.size();
        if (out_ != nullptr) out_->put(bytes);
    }
    std::size_t count() const { return count_; }

private:
    ByteSink* out_;
    std::size_t count_ = 0;
};

// Writes exactly `width` digits, most significant first, filling with leading zeros, so the value
// 7 at width 2 gives "07".
void put_digits(ByteSink& out, unsigned value, int width) {
    char digits[10];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.put(std::string_view(digits, static_cast<std::size_t>(width)));
}

// Each attribute ends with a space, so the next attribute, or the time, can follow directly.
void put_count(ByteSink& out, std::string_view name, std::uint64_t value) {
    out.put(name);
    out.put("=\"");
    put_decimal(out, value);
    out.put("\" ");
}

void put_time(ByteSink& out, std::chrono::nanoseconds time) {
    out.put("time=\"");
    put_exact_seconds(out, time);
    out.put("\"");
}

// The counts appear twice, on testsuites and again on testsuite, which alone carries skipped and
// the optional timestamp. The testsuite tag is left open after its time attribute so that
// put_junit_opening can pad before the `>`.
void put_opening_tags(ByteSink& out, const JunitSuiteCounts& counts, std::string_view timestamp) {
    out.put("<testsuites ");
    put_count(out, "tests", counts.tests);
    put_count(out, "failures", counts.failures);
    put_count(out, "errors", counts.errors);
    put_time(out, counts.time);
    out.put("><testsuite name=\"test\" package=\"test\" id=\"0\" ");
    put_count(out, "errors", counts.errors);
    put_count(out, "failures", counts.failures);
    put_count(out, "tests", counts.tests);
    put_count(out, "skipped", counts.skipped);
    if (!timestamp.empty()) {
        out.put("timestamp=\"");
        out.put(timestamp);
        out.put("\" ");
    }
    put_time(out, counts.time);
}

// `<failure message="HEAD" type="TYPE"/>`, or with the whole text inside when
// the message could not hold it.
void put_failure(ByteSink& out, std::string_view text, std::string_view type) {
    // When the text was cut, the attribute ends in " ..." and the untrimmed text goes whole into a
    // CDATA body; otherwise the element closes itself.
    const FailureMessage message = failure_message_of(text);
    out.put("<failure message=\"");
    put_xml_attribute_text(out, message.head);
    if (message.cut) out.put(" ...");
    out.put("\" type=\"");
    out.put(type);
    if (!message.cut) {
        out.put("\"/>");
        return;
    }
    out.put("\">");
    put_xml_cdata_text(out, text);
    out.put("</failure>");
}

void put_time_limit_failure(ByteSink& out, const TestResult& result, const std::optional<TimeLimits>& time_limits) {
    out.put("<failure message=\"time limit exceeded");
    // The seconds are added only when both the limits and the test's duration are known; the limit
    // shown is the critical one for the entry's kind, to three decimals.
    if (time_limits && result.duration) {
        out.put(": the test ran for ");
        put_seconds(out, *result.duration, 3);
        out.put("s, over its limit of ");
        put_seconds(out, time_limits->for_kind(result.entry.kind).critical, 3);
        out.put("s");
    }
    out.put("\" type=\"timeout\"/>");
}

void put_system_out(ByteSink& out, std::string_view output) {
    out.put("<system-out>");
    put_xml_cdata_text(out, output);
    out.put("</system-out>");
}

}  // namespace

// Floors to whole seconds and then to the day, so 1709251198.999 s prints as
// "2024-02-29T23:59:58Z". Every field has a fixed width, which keeps the text at
// junit_timestamp_size.
void put_junit_timestamp(ByteSink& out, std::chrono::nanoseconds since_epoch) {
    using namespace std::chrono;
    const sys_seconds at{floor<seconds>(since_epoch)};
    const sys_days day = floor<days>(at);
    const year_month_day date{day};
    const hh_mm_ss time{at - day};
    put_digits(out, static_cast<unsigned>(static_cast<int>(date.year())), 4);
    out.put("-");
    put_digits(out, static_cast<unsigned>(date.month()), 2);
    out.put("-");
    put_digits(out, static_cast<unsigned>(date.day()), 2);
    out.put("T");
    put_digits(out, static_cast<unsigned>(time.hours().count()), 2);
    out.put(":");
    put_digits(out, static_cast<unsigned>(time.minutes().count()), 2);
    out.put(":");
    put_digits(out, static_cast<unsigned>(time.seconds().count()), 2);
    out.put("Z");
}

void put_junit_opening(ByteSink& out, const JunitSuiteCounts& counts, std::string_view timestamp,
                       std::size_t pad_to) {
    // Counting what passes through tells how much padding is left before the closing ">\n".
    CountingSink counted(&out);
    put_opening_tags(counted, counts, timestamp);
    constexpr std::string_view spaces = "                                                                ";
    // Room for the closing characters ">\n".
    for (std::size_t written = counted.count() + 2; written < pad_to;) {
        const std::size_t taken = pad_to - written < spaces.size() ? pad_to - written : spaces.size();
        out.put(spaces.substr(0, taken));
        written += taken;
    }
    out.put(">\n");
}

std::size_t junit_opening_room(std::string_view timestamp) {
    // The opening is measured with every count and the time at the largest value their types hold,
    // and without padding; the tests check that ordinary counts padded to this size fill it
    // exactly.
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    CountingSink counted(nullptr);
    put_junit_opening(counted, JunitSuiteCounts{most, most, most, most, std::chrono::nanoseconds::max()}, timestamp);
    return counted.count();
}

FailureMessage failure_message_of(std::string_view text) {
    // Trailing spaces, tabs, carriage returns and line feeds are dropped first, so text of only
    // white space gives an empty head with cut false.
    const std::size_t kept_end = text.find_last_not_of(" \t\r\n");
    const std::string_view whole = kept_end == std::string_view::npos ? std::string_view{} : text.substr(0, kept_end + 1);
    std::size_t end = 0;
    std::size_t lines = 1;
    // Walks whole characters. A line feed that would start the eleventh line stops the walk before
    // it, and so does a character that would end past byte 1000. For 999 'x' followed by the
    // two-byte "é", 999 + 2 > 1000, so head is the 999 x's and cut is true. A negative sequence
    // length is used by its magnitude.
    while (end < whole.size()) {
        if (whole[end] == '\n' && ++lines > message_line_limit) break;
        const int length = utf8_sequence_length(whole, end);
        const std::size_t size = static_cast<std::size_t>(length < 0 ? -length : length);
        if (end + size > message_byte_limit) break;
        end += size;
    }
    std::string_view head = whole.substr(0, end);
    // A cut head loses its own trailing white space as well, so "...10  \n11" gives "...10". A
    // head of only white space becomes empty, since npos + 1 wraps to 0.
    if (end < whole.size()) head = head.substr(0, head.find_last_not_of(" \t\r\n") + 1);
    return FailureMessage{head, end < whole.size()};
}

void put_junit_file_testcase(ByteSink& out, const TestResult& result, std::string_view output,
                             const std::optional<TimeLimits>& time_limits) {
    const TestOutcome& outcome = result.outcome;
    // Benchmarks are filed under a "benchmark::" classname, and the time written is run_time
    // rather than duration.
    put_testcase_start(out, result.entry, outcome.kind() == TestOutcome::Kind::measured ? "benchmark::" : "");
    put_exact_seconds(out, result.run_time);
    out.put("\"");
    const bool has_problem = outcome.kind() != TestOutcome::Kind::ok && outcome.kind() != TestOutcome::Kind::measured;
    // Ok and measured results without output close the element at once.
    if (!has_problem && output.empty()) {
        out.put("/>\n");
        return;
    }
    out.put(">");
    switch (outcome.kind()) {
    case TestOutcome::Kind::ok:
    case TestOutcome::Kind::measured: break;
    case TestOutcome::Kind::ignored:
        out.put("<skipped");
        if (const std::optional<std::string_view> reason = skip_reason(result)) {
            out.put(" message=\"");
            put_xml_attribute_text(out, *reason);
            out.put("\"");
        }
        out.put("/>");
        break;
    case TestOutcome::Kind::failed:
        // A plain failure with no recorded text still gets a message, so the failure element
        // always carries one.
        put_failure(out, result.failure_text.empty() ? "the test failed" : std::string_view(result.failure_text),
                    "assert");
        break;
    case TestOutcome::Kind::failed_with_message: put_failure(out, outcome.message(), "assert"); break;
    case TestOutcome::Kind::time_limit_exceeded: put_time_limit_failure(out, result, time_limits); break;
    }
    // Output follows the outcome's element for every kind, ok included.
    if (!output.empty()) put_system_out(out, output);
    out.put("</testcase>\n");
}

void put_junit_file_running_testcase(ByteSink& out, const RunningTest& test, std::string_view failure_type,
                                     std::chrono::nanoseconds ended_at) {
    put_testcase_start(out, *test.entry);
    // The time is how long the test had run when the run ended.
    put_exact_seconds(out, ended_at - test.started_at);
    out.put("\">");
    put_failure(out, test.message, failure_type);
    if (!test.output.empty()) put_system_out(out, test.output);
    out.put("</testcase>\n");
}

void put_junit_file_tail(ByteSink& out, std::string_view ended_by) {
    // Without an ending reason, system-err is written empty; otherwise the reason goes in as
    // CDATA.
    if (ended_by.empty()) {
        out.put("<system-out/><system-err/>");
    } else {
        out.put("<system-out/><system-err>");
        put_xml_cdata_text(out, ended_by);
        out.put("</system-err>");
    }
    out.put("</testsuite></testsuites>\n");
}

std::optional<std::string_view> skip_reason(const TestResult& result) {
    const std::optional<std::string_view> reason = ignore_reason(result.entry, result.outcome);
    // An empty reason counts as none, so no empty message attribute is written.
    if (!reason || reason->empty()) return std::nullopt;
    return reason;
}

}  // namespace proctor
