/*
 * Maps an output format to the writer that reports it. Pretty and terse writers take the full
 * settings, while json and junit writers take only the output stream. Listing uses the same
 * mapping with fixed settings.
 */
#include "report/make_report_writer.hpp"

#include "report/json_writer.hpp"
#include "report/junit_writer.hpp"
#include "report/pretty_writer.hpp"
#include "report/terse_writer.hpp"

namespace proctor {

std::unique_ptr<ReportWriter> make_run_writer(OutputFormat format, const WriterSettings& settings) {
    switch (format) {
    case OutputFormat::pretty: return std::make_unique<PrettyWriter>(settings);
    case OutputFormat::terse: return std::make_unique<TerseWriter>(settings);
    // Only the output is passed, so colour, width, threading and time limits do not affect json or
    // junit output.
    case OutputFormat::json: return std::make_unique<JsonWriter>(*settings.output);
    case OutputFormat::junit: return std::make_unique<JunitWriter>(*settings.output);
    }
    // Reached only for a value outside the enum, which falls back to the pretty writer.
    return std::make_unique<PrettyWriter>(settings);
}

std::unique_ptr<ReportWriter> make_listing_writer(OutputFormat format, ColorTerminal& output) {
    // Every setting apart from the output is at its off or empty value.
    const WriterSettings listing{&output, false, 0, false, std::nullopt};
    // A JUnit document describes a run; its listing is the pretty one.
    if (format == OutputFormat::junit) return make_run_writer(OutputFormat::pretty, listing);
    return make_run_writer(format, listing);
}

}  // namespace proctor
