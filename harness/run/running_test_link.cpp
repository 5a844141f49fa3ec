/*
 * Supplies the one TestLink the checks use while tests run: a stateless, constant-initialized
 * object that writes failure reports, records failures into the calling thread's current test and
 * names types through platform demangling.
 */
#include "run/running_test_link.hpp"

#include "platform/backtrace.hpp"
#include "platform/thread.hpp"
#include "run/current_test.hpp"
#include "run/failure_report.hpp"

namespace proctor {
namespace {

class RunningTestLink final : public TestLink {
public:
    void write_failure_report(std::string_view message, const SourceLocation& where) const override {
        proctor::write_failure_report(message, where);
    }

    // Outside any test it records nothing and answers false, leaving the failure to the caller;
    // inside one, the report is written before the message is stored.
    bool record_failure(std::string_view message, const SourceLocation& where) const override {
        TestContext* const test = current_test();
        if (test == nullptr) return false;
        proctor::write_failure_report(message, where);
        test->record_failure(std::string(message));
        return true;
    }

    std::string type_name(const std::type_info& type) const override { return platform::demangle(type.name()); }

    std::string current_exception_type_name() const override { return platform::current_exception_type_name(); }

    // Call only while an exception is being handled, since the bare throw rethrows it; a
    // thread-ending unwind propagates and every other exception is swallowed.
    PROCTOR_CATCHES_THREAD_ENDING void rethrow_if_thread_ending() const override {
        try {
            throw;
        } catch (const platform::ThreadEndingUnwind&) {
            throw;
        } catch (...) {
        }
    }
};

constinit const RunningTestLink link{};

}  // namespace

const TestLink& running_test_link() { return link; }

}  // namespace proctor
