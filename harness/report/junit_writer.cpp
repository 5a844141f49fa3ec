/*
 * Builds the JUnit report that a run writes in one go. on_run_start writes the XML declaration,
 * and on_result keeps each non-ignored result without its output. on_run_finish then writes the
 * suites, testcases and closing as one line, fetching each output from the tally by the place
 * recorded in on_result. write_abrupt_ending writes the same document into any ByteSink from the
 * kept results plus the tests still running. testcase_name_views derives classname and name from
 * the entry's kind and name without allocating, and the discovery callbacks answer with an error.
 */
#include "report/junit_writer.hpp"

#include <optional>
#include <utility>

#include "report/real_number.hpp"
#include "report/stream_sink.hpp"
#include "report/xml_text.hpp"

namespace proctor {
namespace {

// Returns an empty view for all-white-space text, so the last-not-of arithmetic is reached only
// when some other character remains.
std::string_view trim(std::string_view text) {
    constexpr std::string_view white_space = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(white_space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(white_space) - first + 1);
}

// Splits at the last "::", so "a::b::c" gives ("a::b", "c"), while "main" goes under
// top_level_classname.
TestcaseNameViews unit_names(std::string_view name) {
    const auto last_separator = name.rfind("::");
    if (last_separator == std::string_view::npos) return {top_level_classname, name};
    return {name.substr(0, last_separator), name.substr(last_separator + 2)};
}

// Only a name with exactly one " - " is split: "x.md - intro" gives ("x.md", "intro"), while "a -
// b - c" or "a-b" stays whole under doc_fallback_classname.
TestcaseNameViews doc_names(std::string_view name) {
    constexpr std::string_view separator = " - ";
    const auto split = name.find(separator);
    const bool two_parts = split != std::string_view::npos && name.find(separator, split + separator.size()) == std::string_view::npos;
    if (!two_parts) return {doc_fallback_classname, name};
    return {trim(name.substr(0, split)), trim(name.substr(split + separator.size()))};
}

// The failure element (attributes from `message` when there is one, then
// `type`), the captured output when there is any, and the end of the testcase.
void put_failure_rest(ByteSink& out, std::optional<std::string_view> message, std::string_view type,
                      std::string_view captured) {
    out.put("<failure ");
    // Without a message the attribute is left out entirely rather than written empty.
    if (message) {
        out.put("message=\"");
        put_xml_attribute_text(out, *message);
        out.put("\" ");
    }
    out.put("type=\"");
    out.put(type);
    out.put("\"/>");
    if (!captured.empty()) {
        out.put("<system-out>");
        put_xml_cdata_text(out, captured);
        out.put("</system-out>");
    }
    out.put("</testcase>");
}

// `captured` is the result's output as the tally lists it.
void put_testcase(ByteSink& out, const TestResult& result, std::string_view captured, bool show_output) {
    const TestOutcome& outcome = result.outcome;
    if (outcome.kind() == TestOutcome::Kind::ignored) return;  // counted in skipped, not written
    // A benchmark's time attribute is the sum from its summary, and its output is never written.
    if (outcome.kind() == TestOutcome::Kind::measured) {
        put_testcase_start(out, result.entry, "benchmark::");
        put_shortest_real(out, outcome.summary().sum);
        out.put("\" />");
        return;
    }
    put_testcase_start(out, result.entry);
    // A result without a duration is written with time 0.
    put_shortest_real(out, result.duration ? duration_seconds(*result.duration) : 0.0);
    out.put("\"");
    switch (outcome.kind()) {
        case TestOutcome::Kind::ok:
            // A passing test's output is written only when the tally asks to show output.
            if (captured.empty() || !show_output) {
                out.put("/>");
                return;
            }
            out.put("><system-out>");
            put_xml_cdata_text(out, captured);
            out.put("</system-out></testcase>");
            return;
        case TestOutcome::Kind::failed:
            // Failures write their captured output whatever show_output says.
            out.put(">");
            put_failure_rest(out, std::nullopt, "assert", captured);
            return;
        case TestOutcome::Kind::failed_with_message:
            out.put(">");
            put_failure_rest(out, outcome.message(), "assert", captured);
            return;
        case TestOutcome::Kind::time_limit_exceeded:
            // The output of a test that ran too long is never written.
            out.put(">");
            put_failure_rest(out, std::nullopt, "timeout", {});
            return;
        case TestOutcome::Kind::ignored:
        case TestOutcome::Kind::measured: return;
    }
}

// The parameters come in the order the attributes are written, errors first.
void put_suite_start(ByteSink& out, std::uint64_t errors, std::uint64_t failures, std::uint64_t tests,
                     std::uint64_t skipped) {
    out.put("<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"");
    put_decimal(out, errors);
    out.put("\" failures=\"");
    put_decimal(out, failures);
    out.put("\" tests=\"");
    put_decimal(out, tests);
    out.put("\" skipped=\"");
    put_decimal(out, skipped);
    out.put("\" >");
}

// The suite's closing, written as separate pieces after the last testcase; the final line feed
// ends the document's single line.
constexpr std::string_view suite_end_pieces[] = {"<system-out/>", "<system-err/>", "</testsuite>", "</testsuites>",
                                                 "\n"};

}  // namespace

TestcaseNameViews testcase_name_views(const TestEntry& entry) {
    switch (entry.kind) {
        case TestKind::unit: return unit_names(entry.name);
        case TestKind::integration: return {"integration", entry.name};
        case TestKind::doc: return doc_names(entry.name);
        // Unknown kinds fall through to the "unknown" classname.
        case TestKind::unknown: break;
    }
    return {"unknown", entry.name};
}

void put_testcase_start(ByteSink& out, const TestEntry& entry, std::string_view classname_prefix) {
    const TestcaseNameViews names = testcase_name_views(entry);
    out.put("<testcase classname=\"");
    out.put(classname_prefix);
    put_xml_attribute_text(out, names.classname);
    out.put("\" name=\"");
    put_xml_attribute_text(out, names.name);
    out.put("\" time=\"");
}

TestcaseNames testcase_names(const TestEntry& entry) {
    const TestcaseNameViews names = testcase_name_views(entry);
    return {std::string(names.classname), std::string(names.name)};
}

// This writer does not handle listings, so each discovery callback answers with an error.
IoStatus JunitWriter::on_discovery_start() { return IoError::other("not yet implemented!"); }

IoStatus JunitWriter::on_test_discovered(const TestEntry&, std::string_view) {
    return IoError::other("not yet implemented!");
}

IoStatus JunitWriter::on_discovery_finish(const DiscoveryTally&) { return IoError::other("not yet implemented!"); }

IoStatus JunitWriter::on_run_start(std::uint64_t, std::optional<std::uint64_t>) {
    // The declaration has no line feed, so the suite written at finish continues on the same line.
    return output_.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

// Kept without the output, which the tally lists (at the place noted here)
// until the run finishes; ignored results are not written and not kept.
IoStatus JunitWriter::on_result(const TestResult& result, const RunTally& tally) {
    const TestOutcome::Kind kind = result.outcome.kind();
    if (kind == TestOutcome::Kind::ignored) return {};
    // Records the size of the tally's list for this kind as the result's place, or not_listed when
    // the kind has no list. Only the entry, outcome and duration are copied; the three remaining
    // fields are left empty.
    const std::vector<TestOutput>* const list = tally.list_for(kind);
    results_.push_back(KeptResult{TestResult{result.entry, result.outcome, result.duration, {}, {}, {}},
                                  list != nullptr ? list->size() : not_listed});
    return {};
}

std::string_view JunitWriter::output_of(const KeptResult& kept, const RunTally& tally) {
    const std::vector<TestOutput>* const list = tally.list_for(kept.result.outcome.kind());
    // not_listed, being the largest size_t, always fails this bounds check, as does any place past
    // the list's end, and both give empty output.
    if (list == nullptr || kept.listed_at >= list->size()) return {};
    return (*list)[kept.listed_at].output;
}

// The rest of the document goes out as it is put: in one write when it is
// small, and never as a second copy of the captured output the tally holds.
IoResult<bool> JunitWriter::on_run_finish(const RunTally& tally) {
    // Taking the results empties results_, so a second finish writes no testcases and a later
    // write_abrupt_ending sees none.
    const std::vector<KeptResult> results = std::exchange(results_, {});
    StreamSink sink(output_);
    sink.put("<testsuites>");
    // errors is always 0 here; failed, total and ignored come straight from the tally.
    put_suite_start(sink, 0, tally.failed, tally.total, tally.ignored);
    for (const KeptResult& kept : results) {
        put_testcase(sink, kept.result, output_of(kept, tally), tally.show_output);
    }
    for (const std::string_view piece : suite_end_pieces) sink.put(piece);
    // A write error from the sink is returned in place of the pass result.
    if (auto error = sink.finish()) return *error;
    // The result is true exactly when no test failed.
    return tally.failed == 0;
}

// The document as on_run_finish would write it with every running test failed.
// A crash outside any test counts as the suite's one error.
void JunitWriter::write_abrupt_ending(ByteSink& out, const RunTally& tally, const AbruptEnding& ending) const {
    out.put("<testsuites>");
    // With no running test, the ending happened outside any test and counts as the one error;
    // otherwise each running test adds a failure.
    put_suite_start(out, ending.running.empty() ? 1 : 0, tally.failed + ending.running.size(), tally.total,
                    tally.ignored);
    for (const KeptResult& kept : results_) put_testcase(out, kept.result, output_of(kept, tally), tally.show_output);
    for (const RunningTest& test : ending.running) {
        put_testcase_start(out, *test.entry);
        // Running tests are written with time 0 and fail with their message, the ending's failure
        // type and what they had captured.
        out.put("0\">");
        put_failure_rest(out, test.message, ending.failure_type, test.output);
    }
    for (const std::string_view piece : suite_end_pieces) out.put(piece);
}

}  // namespace proctor
