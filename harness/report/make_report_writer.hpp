#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "core/run_options.hpp"
#include "report/report_writer.hpp"
#include "term/color_terminal.hpp"

namespace proctor {

// What a writer is created with (a listing uses no colour, width 0, single-threaded, no limits).
struct WriterSettings {
    ColorTerminal* output = nullptr;  // standard output, through the terminal object or plain
    bool use_color = false;
    std::size_t name_width = 0;  // longest benchmark name in the registry
    bool multithreaded = false;
    std::optional<TimeLimits> time_limits;
};

// The run writer for a format: pretty, terse, json or junit.
std::unique_ptr<ReportWriter> make_run_writer(OutputFormat format, const WriterSettings& settings);

// The listing writer for a format (junit lists in the pretty form).
std::unique_ptr<ReportWriter> make_listing_writer(OutputFormat format, ColorTerminal& output);

}  // namespace proctor
