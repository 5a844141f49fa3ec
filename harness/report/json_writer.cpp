/*
 * Writes each report event as one JSON object line. EventLine chains member calls into a
 * StreamSink and tracks only whether a member has been written yet. Its write() closes the object
 * and finishes the sink, and each JsonWriter handler returns that status. The abrupt ending is put
 * into a ByteSink without EventLine, using the same escaping, so it needs no stream.
 */
#include "report/json_writer.hpp"

#include <string>

#include "report/json_text.hpp"
#include "report/real_number.hpp"
#include "report/stream_sink.hpp"

namespace proctor {
namespace {

// One event line, put out as it is built: `{ "key": value, ... }\n`. A line
// of up to StreamSink::gather_limit bytes goes out in one write, at write();
// a longer one (a test's large output) in parts, without a second copy.
class EventLine {
public:
    explicit EventLine(OutputStream& output) : sink_(output) {}

    // Only the value is escaped; the key goes out raw, and every key in this file is a plain
    // literal.
    EventLine& text(std::string_view key, std::string_view value) {
        start_member(key);
        sink_.put("\"");
        put_json_string_content(sink_, value);  // any name, message or output gives a line JSON readers accept
        sink_.put("\"");
        return *this;
    }
    EventLine& count(std::string_view key, std::uint64_t value) {
        start_member(key);
        put_decimal(sink_, value);
        return *this;
    }
    EventLine& flag(std::string_view key, bool value) {
        start_member(key);
        sink_.put(value ? "true" : "false");
        return *this;
    }
    EventLine& real(std::string_view key, double value) {
        start_member(key);
        sink_.put(shortest_real(value));
        return *this;
    }

    IoStatus write() {
        sink_.put(" }\n");
        // Every line must end here: this adds the closing brace and line feed and finishes the
        // sink, whose result becomes the line's status.
        return sink_.finish();
    }

private:
    void start_member(std::string_view key) {
        // The first member opens the object, so every event line starts with "{ " followed by its
        // type.
        sink_.put(first_ ? "{ \"" : ", \"");
        first_ = false;
        sink_.put(key);
        sink_.put("\": ");
    }

    StreamSink sink_;
    bool first_ = true;
};

// Results other than benchmarks are "ok", "ignored" or "failed".
std::string_view result_event(TestOutcome::Kind kind) {
    switch (kind) {
        case TestOutcome::Kind::ok: return "ok";
        case TestOutcome::Kind::ignored: return "ignored";
        // Every kind other than ok and ignored reads "failed", including a time limit exceeded.
        // Measured results never reach this, because on_result sends them elsewhere first.
        default: return "failed";
    }
}

void add_extra_member(EventLine& line, const TestResult& result) {
    switch (result.outcome.kind()) {
        case TestOutcome::Kind::failed_with_message: line.text("message", result.outcome.message()); return;
        case TestOutcome::Kind::time_limit_exceeded: line.text("reason", "time limit exceeded"); return;
        case TestOutcome::Kind::ignored:
            // An ignored test with no reason gets no "message" member.
            if (const auto reason = ignore_reason(result.entry, result.outcome)) line.text("message", *reason);
            return;
        default: return;
    }
}

IoStatus write_bench_event(OutputStream& output, const TestResult& result) {
    const BenchSummary& summary = result.outcome.summary();
    EventLine line(output);
    line.text("type", "bench").text("name", result.entry.name).real("median", summary.median).real("deviation", summary.spread());
    // Throughput is left out when it is zero.
    if (summary.megabytes_per_second != 0) line.count("mib_per_second", summary.megabytes_per_second);
    return line.write();
}

}  // namespace

IoStatus JsonWriter::on_discovery_start() {
    return EventLine(output_).text("type", "suite").text("event", "discovery").write();
}

IoStatus JsonWriter::on_test_discovered(const TestEntry& entry, std::string_view kind_word) {
    // "ignore_message" is always present, as an empty string when the entry has none.
    return EventLine(output_)
        .text("type", kind_word)
        .text("event", "discovered")
        .text("name", entry.name)
        .flag("ignore", entry.ignore)
        .text("ignore_message", entry.ignore_message.value_or(""))
        .text("source_path", entry.source_file)
        .count("start_line", entry.start_line)
        .count("start_col", entry.start_column)
        .count("end_line", entry.end_line)
        .count("end_col", entry.end_column)
        .write();
}

IoStatus JsonWriter::on_discovery_finish(const DiscoveryTally& tally) {
    return EventLine(output_)
        .text("type", "suite")
        .text("event", "completed")
        .count("tests", tally.tests)
        .count("benchmarks", tally.benchmarks)
        .count("total", tally.tests + tally.benchmarks)
        .count("ignored", tally.ignored)
        .write();
}

IoStatus JsonWriter::on_run_start(std::uint64_t test_count, std::optional<std::uint64_t> shuffle_seed) {
    EventLine line(output_);
    line.text("type", "suite").text("event", "started").count("test_count", test_count);
    // The seed appears whenever it is set, even when it is 0.
    if (shuffle_seed) line.count("shuffle_seed", *shuffle_seed);
    return line.write();
}

// The test events put "event" before "name"; result events put "name" first.
IoStatus JsonWriter::on_test_start(const TestEntry& entry) {
    return EventLine(output_).text("type", "test").text("event", "started").text("name", entry.name).write();
}

IoStatus JsonWriter::on_timeout(const TestEntry& entry) {
    return EventLine(output_).text("type", "test").text("event", "timeout").text("name", entry.name).write();
}

IoStatus JsonWriter::on_result(const TestResult& result, const RunTally& tally) {
    // Benchmarks get a line of their own shape, with type "bench" and no "event" member.
    if (result.outcome.kind() == TestOutcome::Kind::measured) return write_bench_event(output_, result);

    EventLine line(output_);
    line.text("type", "test").text("name", result.entry.name);
    line.text("event", result_event(result.outcome.kind()));
    if (result.duration) line.real("exec_time", duration_seconds(*result.duration));
    // The output as captured: the tally's note for a message failure is added after this event.
    const bool output_shown = tally.show_output || result.outcome.kind() != TestOutcome::Kind::ok;
    if (!result.output.empty() && output_shown) line.text("stdout", result.output);
    add_extra_member(line, result);
    return line.write();
}

IoResult<bool> JsonWriter::on_run_finish(const RunTally& tally) {
    const bool succeeded = tally.failed == 0;
    EventLine line(output_);
    line.text("type", "suite")
        .text("event", succeeded ? "ok" : "failed")
        .count("passed", tally.passed)
        .count("failed", tally.failed)
        .count("ignored", tally.ignored)
        .count("measured", tally.measured)
        .count("filtered_out", tally.filtered_out);
    if (tally.elapsed) line.real("exec_time", duration_seconds(*tally.elapsed));
    // A write error is returned in place of the success flag, so the flag is answered only after
    // the line has gone out.
    if (auto error = line.write()) return *error;
    return succeeded;
}

// The events the run would have ended with: a failed event per running test
// (no "exec_time": its body did not finish) and the suite's failed event.
void JsonWriter::write_abrupt_ending(ByteSink& out, const RunTally& tally, const AbruptEnding& ending) const {
    // Members start with ", " because each line's type member is written literally before them.
    const auto put_text_member = [&](std::string_view key, std::string_view value) {
        out.put(", \"");
        out.put(key);
        out.put("\": \"");
        put_json_string_content(out, value);
        out.put("\"");
    };
    const auto put_count_member = [&](std::string_view key, std::uint64_t value) {
        out.put(", \"");
        out.put(key);
        out.put("\": ");
        put_decimal(out, value);
    };
    for (const RunningTest& test : ending.running) {
        out.put("{ \"type\": \"test\"");
        put_text_member("name", test.entry->name);
        put_text_member("event", "failed");
        // "stdout" appears only when output was captured, but "message" is always written.
        if (!test.output.empty()) put_text_member("stdout", test.output);
        put_text_member("message", test.message);
        out.put(" }\n");
    }
    out.put("{ \"type\": \"suite\", \"event\": \"failed\"");
    put_count_member("passed", tally.passed);
    // Tests still running count as failed: 1 earlier failure plus 2 running tests reports 3.
    put_count_member("failed", tally.failed + ending.running.size());
    put_count_member("ignored", tally.ignored);
    put_count_member("measured", tally.measured);
    put_count_member("filtered_out", tally.filtered_out);
    out.put(", \"exec_time\": ");
    // Uses the exact nanosecond decimals rather than shortest_real, so 123 ns prints
    // "0.000000123".
    put_exact_seconds(out, ending.elapsed);
    out.put(" }\n");
}

}  // namespace proctor
