#pragma once

#include <vector>

#include <proctor/test_entry.hpp>

#include "core/io_status.hpp"
#include "core/run_options.hpp"
#include "term/color_terminal.hpp"

namespace proctor {

// Lists the selected entries with the listing writer of the chosen format,
// and into the log file when one is configured. Runs nothing.
IoStatus write_listing(const RunOptions& options, const std::vector<TestEntry>& selection, ColorTerminal& output);

}  // namespace proctor
