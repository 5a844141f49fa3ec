#include "report/junit_writer.hpp"

#include <initializer_list>
#include <utility>

#include "report/real_number.hpp"
#include "report/xml_text.hpp"

namespace proctor {
namespace {

// Each piece is a write of its own; the first failure ends the sequence.
IoStatus write_pieces(OutputStream& output, std::initializer_list<std::string_view> pieces) {
    for (const std::string_view piece : pieces) {
        if (auto error = output.write(piece)) return error;
    }
    return {};
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view white_space = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(white_space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(white_space) - first + 1);
}

TestcaseNames unit_names(std::string_view name) {
    const auto last_separator = name.rfind("::");
    if (last_separator == std::string_view::npos) return {std::string(top_level_classname), std::string(name)};
    return {std::string(name.substr(0, last_separator)), std::string(name.substr(last_separator + 2))};
}

TestcaseNames doc_names(std::string_view name) {
    constexpr std::string_view separator = " - ";
    const auto split = name.find(separator);
    const bool two_parts = split != std::string_view::npos && name.find(separator, split + separator.size()) == std::string_view::npos;
    if (!two_parts) return {std::string(doc_fallback_classname), std::string(name)};
    return {std::string(trim(name.substr(0, split))), std::string(trim(name.substr(split + separator.size())))};
}

IoStatus failure_testcase(OutputStream& output, const std::string& opening, std::string_view failure,
                          std::string_view captured) {
    if (auto error = write_pieces(output, {opening + ">", failure})) return error;
    if (!captured.empty()) {
        if (auto error = write_pieces(output, {"<system-out>", xml_cdata_text(captured), "</system-out>"})) return error;
    }
    return output.write("</testcase>");
}

}  // namespace

TestcaseNames testcase_names(const TestEntry& entry) {
    switch (entry.kind) {
        case TestKind::unit: return unit_names(entry.name);
        case TestKind::integration: return {"integration", std::string(entry.name)};
        case TestKind::doc: return doc_names(entry.name);
        case TestKind::unknown: break;
    }
    return {"unknown", std::string(entry.name)};
}

IoStatus JunitWriter::on_discovery_start() { return IoError::other("not yet implemented!"); }

IoStatus JunitWriter::on_test_discovered(const TestEntry&, std::string_view) {
    return IoError::other("not yet implemented!");
}

IoStatus JunitWriter::on_discovery_finish(const DiscoveryTally&) { return IoError::other("not yet implemented!"); }

IoStatus JunitWriter::on_run_start(std::uint64_t, std::optional<std::uint64_t>) {
    return output_.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

IoStatus JunitWriter::on_result(const TestResult& result, const RunTally&) {
    results_.push_back(result);
    return {};
}

IoResult<bool> JunitWriter::on_run_finish(const RunTally& tally) {
    const std::vector<TestResult> results = std::exchange(results_, {});
    const std::string suite = "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"" +
                              std::to_string(tally.failed) + "\" tests=\"" + std::to_string(tally.total) +
                              "\" skipped=\"" + std::to_string(tally.ignored) + "\" >";
    if (auto error = write_pieces(output_, {"<testsuites>", suite})) return *error;
    for (const TestResult& result : results) {
        if (auto error = write_testcase(result, tally.show_output)) return *error;
    }
    if (auto error = write_pieces(output_, {"<system-out/>", "<system-err/>", "</testsuite>", "</testsuites>", "\n"})) {
        return *error;
    }
    return tally.failed == 0;
}

IoStatus JunitWriter::write_testcase(const TestResult& result, bool show_output) {
    const TestcaseNames names = testcase_names(result.entry);
    const std::string classname = xml_attribute_text(names.classname);
    const std::string name = xml_attribute_text(names.name);
    const TestOutcome& outcome = result.outcome;

    if (outcome.kind() == TestOutcome::Kind::measured) {
        return output_.write("<testcase classname=\"benchmark::" + classname + "\" name=\"" + name + "\" time=\"" +
                             shortest_real(outcome.summary().sum) + "\" />");
    }

    const double seconds = result.duration ? duration_seconds(*result.duration) : 0.0;
    const std::string opening =
        "<testcase classname=\"" + classname + "\" name=\"" + name + "\" time=\"" + shortest_real(seconds) + "\"";
    switch (outcome.kind()) {
        case TestOutcome::Kind::ok:
            if (result.output.empty() || !show_output) return write_pieces(output_, {opening, "/>"});
            return write_pieces(output_, {opening, "><system-out>", xml_cdata_text(result.output), "</system-out>",
                                          "</testcase>"});
        case TestOutcome::Kind::failed:
            return failure_testcase(output_, opening, "<failure type=\"assert\"/>", result.output);
        case TestOutcome::Kind::failed_with_message:
            return failure_testcase(output_, opening,
                                    "<failure message=\"" + xml_attribute_text(outcome.message()) + "\" type=\"assert\"/>",
                                    result.output);
        case TestOutcome::Kind::time_limit_exceeded:
            // The output of a test that ran too long is never written.
            return write_pieces(output_, {opening + ">", "<failure type=\"timeout\"/>", "</testcase>"});
        case TestOutcome::Kind::ignored:  // counted in skipped, not written
        case TestOutcome::Kind::measured: break;
    }
    return {};
}

}  // namespace proctor
