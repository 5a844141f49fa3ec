// A harness program for the JUnit file: under `ci::` one test of each thing a
// CI dashboard shows (a failed check, an expected failure that failed the
// wrong way, ignored tests with and without a reason, a passing test, a test
// that takes a second, and, named to run last, a test that crashes the
// process); under `steady::` 120 tests of a few milliseconds each and, last, a
// test that waits for a minute, so that a run of them can be killed at any
// moment while it is still running; under `hang::` a quick test, then two
// that print and wait for a minute (the first starts first, so it is the one a
// hang limit finds), then one more quick test. All are unit tests, filed
// under the classname before the last `::`.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <proctor/proctor.hpp>

namespace {

void a_failure() {
    std::cout << "a_failure printed\n";
    proctor::check_equal(1 + 1, 3);
}

void fails_with_the_whole_value() { proctor::fail("the whole value"); }

void does_nothing() {}

void sleeps_a_second() { std::this_thread::sleep_for(std::chrono::seconds(1)); }

// Writes into the first page, which is never mapped. Not through a null
// pointer, so that a sanitizer's null check lets the fault happen.
void segfaults() {
    std::cout << "printed before the crash\n";
    volatile int* volatile nowhere = reinterpret_cast<volatile int*>(std::uintptr_t{64});
    *nowhere = 1;
}

void sleeps_a_little() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

void waits_a_minute() { std::this_thread::sleep_for(std::chrono::minutes(1)); }

void prints_and_waits_a_minute() {
    std::cout << "waiting for a minute\n" << std::flush;
    std::this_thread::sleep_for(std::chrono::minutes(1));
}

// Starts after the quick test before it ends, a moment after the first waiting test.
void waits_beside() {
    std::cout << "waiting beside\n" << std::flush;
    std::this_thread::sleep_for(std::chrono::minutes(1));
}

// A test of kind unit that records the line of the call that declares it.
proctor::TestEntry unit(std::string_view name, proctor::VoidTestFunction body,
                        proctor::SourceLocation where = proctor::SourceLocation::current()) {
    return proctor::test(name, body, where).with_kind(proctor::TestKind::unit);
}

}  // namespace

int main() {
    std::vector<proctor::TestEntry> entries = {
        unit("ci::a_failure", &a_failure),
        unit("ci::an_expected_failure_gone_wrong", &fails_with_the_whole_value).should_fail("half"),
        unit("ci::ignored_with_reason", &does_nothing).ignored("needs a network"),
        unit("ci::ignored_without_reason", &does_nothing).ignored(),
        unit("ci::passes", &does_nothing),
        unit("ci::sleeps_a_second", &sleeps_a_second),
        unit("ci::zz_segfaults", &segfaults),
    };
    entries.push_back(unit("hang::a_passes", &sleeps_a_little));
    entries.push_back(unit("hang::b_waits_a_minute", &prints_and_waits_a_minute));
    entries.push_back(unit("hang::c_waits_beside", &waits_beside));
    entries.push_back(unit("hang::d_never_starts", &does_nothing));
    // Zero-filled numbers keep the registry in name order.
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "steady::t%03d", i);
        names.emplace_back(name);
    }
    for (const std::string& name : names) entries.push_back(unit(name, &sleeps_a_little));
    entries.push_back(unit("steady::zz_waits_a_minute", &waits_a_minute));

    std::vector<const proctor::TestEntry*> registry;
    for (const proctor::TestEntry& entry : entries) registry.push_back(&entry);
    proctor::run_registry(registry);
}
