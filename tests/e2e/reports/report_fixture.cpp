// A harness program for the report tests: tests of kind unit whose run times
// fall below, past the warn limit and past the critical limit of the limits
// the tests set (500 ms and 1000 ms), a benchmark, ignored tests with and
// without a message, and tests whose names, messages and outputs hold the
// bytes that machine-readable reports must escape.
#include <array>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <thread>

#include <proctor/proctor.hpp>

namespace {

void adds_bytes(proctor::BenchTimer& timer) {
    timer.bytes = 8;
    std::uint64_t total = 0;
    timer.iter([&] {
        for (std::uint64_t i = 0; i < 8; ++i) total += i;
        return total;
    });
}

void passes() {}
void sleeps_past_warn() { std::this_thread::sleep_for(std::chrono::milliseconds(600)); }
void sleeps_past_critical() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

void fails_with_odd_output() {
    std::cout << "quote \" backslash \\ tab \t escape \x1b invalid \xff\xfe end\n"
                 "cdata end ]]> processing <?x?> markup <a>&amp;\n";
    proctor::fail("stopped with \"quotes\" and <markup>");
}

void fails_with_other_message() { proctor::fail("a \"haystack\"\nover two lines"); }

void never_runs() { proctor::fail("an ignored test ran"); }

void prints() { std::cout << "printed by a test with an odd name\n"; }

using proctor::TestKind;
using proctor::bench;
using proctor::test;

constexpr std::array entries = {
    bench("adds_bytes", &adds_bytes),
    test("colours::instant", &passes).with_kind(TestKind::unit),
    test("colours::past_critical", &sleeps_past_critical).with_kind(TestKind::unit),
    test("colours::past_warn", &sleeps_past_warn).with_kind(TestKind::unit),
    test("fails_with_odd_output", &fails_with_odd_output).with_kind(TestKind::unit),
    test("ignored_with_odd_message", &never_runs).ignored("not \"now\" <&>"),
    test("ignored_without_message", &never_runs).ignored(),
    test("names::with \"quotes\" & <angles>", &prints).with_kind(TestKind::integration),
    test("wrong_failure_message", &fails_with_other_message)
        .with_kind(TestKind::unit)
        .should_fail("the \"needle\""),
};

constexpr auto registry = proctor::registry_of(entries);

}  // namespace

int main() { proctor::run_registry(registry); }
