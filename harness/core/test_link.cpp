#include "core/test_link.hpp"

#include <atomic>
#include <iostream>

namespace proctor {
namespace {

// Until the run library installs its link: every thread works for no test,
// so every failure stops, and its report names only the place.
class StandInLink final : public TestLink {
public:
    void write_failure_report(std::string_view message, const SourceLocation& where) const override {
        std::cerr << "\nfailure at " << where.file << ':' << where.line << ':' << where.column << ":\n"
                  << message << '\n';
    }
    bool record_failure(std::string_view, const SourceLocation&) const override { return false; }
    std::string type_name(const std::type_info& type) const override { return type.name(); }
    std::string current_exception_type_name() const override { return "unknown"; }
    void rethrow_if_thread_ending() const override {}
};

constinit const StandInLink stand_in;
constinit std::atomic<const TestLink*> installed{&stand_in};

}  // namespace

const TestLink& test_link() { return *installed.load(std::memory_order_acquire); }

void install_test_link(const TestLink& link) { installed.store(&link, std::memory_order_release); }

}  // namespace proctor
