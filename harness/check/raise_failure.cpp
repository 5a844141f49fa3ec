#include "check/raise_failure.hpp"

#include <cstdlib>

#include <proctor/fail.hpp>

#include "check/active_context.hpp"
#include "core/test_link.hpp"

namespace proctor {
namespace {

// The message already carries its context.
[[noreturn]] void stop_with_report(std::string message, const SourceLocation& where) {
    test_link().write_failure_report(message, where);
#ifdef PROCTOR_ABORT_ON_FAILURE
    // Built to end the process at the first stop, e.g. to keep a core dump of it.
    std::abort();
#else
    throw TestFailure(std::move(message), where);
#endif
}

}  // namespace

void record_or_stop(std::string message, const SourceLocation& where) {
    append_active_context(message);
    if (!test_link().record_failure(message, where)) stop_with_report(std::move(message), where);
}

void stop_with_failure(std::string message, const SourceLocation& where) {
    append_active_context(message);
    stop_with_report(std::move(message), where);
}

void fail(std::string message, SourceLocation where) { stop_with_failure(std::move(message), where); }

}  // namespace proctor
