#pragma once

#include <string>

namespace proctor {

// Appends to a failure's message what the calling thread was doing when it
// failed, as the test described it. Every failure raised through the checks
// (a check, a require, fail()) passes here once, on its own thread, before
// its report is written and recorded. No test describes its doings yet, so
// nothing is appended.
void append_active_context(std::string& message);

}  // namespace proctor
