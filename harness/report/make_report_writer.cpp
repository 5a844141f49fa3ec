#include "report/make_report_writer.hpp"

#include "report/pretty_writer.hpp"
#include "report/terse_writer.hpp"

namespace proctor {
namespace {

// The JSON and JUnit writers. TO WIRE: return the JSON writer for
// OutputFormat::json and the JUnit writer for OutputFormat::junit here; until
// they are in, both formats write the pretty report.
std::unique_ptr<ReportWriter> make_structured_writer(OutputFormat, const WriterSettings& settings) {
    return std::make_unique<PrettyWriter>(settings);
}

}  // namespace

std::unique_ptr<ReportWriter> make_run_writer(OutputFormat format, const WriterSettings& settings) {
    switch (format) {
    case OutputFormat::pretty: return std::make_unique<PrettyWriter>(settings);
    case OutputFormat::terse: return std::make_unique<TerseWriter>(settings);
    case OutputFormat::json:
    case OutputFormat::junit: return make_structured_writer(format, settings);
    }
    return std::make_unique<PrettyWriter>(settings);
}

std::unique_ptr<ReportWriter> make_listing_writer(OutputFormat format, ColorTerminal& output) {
    const WriterSettings listing{&output, false, 0, false, std::nullopt};
    // A JUnit document describes a run; its listing is the pretty one.
    if (format == OutputFormat::junit) return make_run_writer(OutputFormat::pretty, listing);
    return make_run_writer(format, listing);
}

}  // namespace proctor
