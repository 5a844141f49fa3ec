#pragma once

#include <memory>

#include "core/run_options.hpp"
#include "report/report_writer.hpp"
#include "term/color_terminal.hpp"

namespace proctor {

// The run writer for a format: pretty, terse, json or junit.
std::unique_ptr<ReportWriter> make_run_writer(OutputFormat format, const WriterSettings& settings);

// The listing writer for a format (junit lists in the pretty form).
std::unique_ptr<ReportWriter> make_listing_writer(OutputFormat format, ColorTerminal& output);

}  // namespace proctor
