// A harness program whose registry is made up at start for one measurement:
//   BENCH_SUITE=trivial  tests that do nothing
//   BENCH_SUITE=capturing  tests whose bodies are lambdas with a capture, that
//                        do nothing with it: held by their entries
//   BENCH_SUITE=rows     tests that do nothing, registered as the rows of one
//                        table (test_each) named by the rows
//   BENCH_SUITE=sleep    tests that sleep 5 ms each
//   BENCH_SUITE=spawn    tests that each run a small child with three pipes
//   BENCH_SUITE=print    tests that each print 1 KiB
//   BENCH_SUITE=print-and-fail  one test that prints BENCH_COUNT MiB and fails
//   BENCH_SUITE=bare-spawn  one test that runs BENCH_COUNT small children from
//                        two bare threads: the floor of the spawn suite
//   BENCH_SUITE=checks   one test that runs BENCH_COUNT rounds of four passing
//                        checks (equal, less, near, a condition)
//   BENCH_SUITE=bare-checks  one test that makes the same comparisons by hand:
//                        the floor of the checks suite
//   BENCH_SUITE=context-checks  one test that runs BENCH_COUNT rounds of a
//                        context scope around one passing check
//   BENCH_SUITE=plain-checks  the same rounds without the scope
// BENCH_COUNT gives the number of tests (or of children, or of rounds). Everything else is the harness's own
// command line and environment.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <proctor/proctor.hpp>

#include "intake/child_run.hpp"
#include "intake/intake_os.hpp"

namespace {

// Runs `true` as a child with its three standard streams on pipes, the way
// the intake tests run the tool, and waits for it. False when that failed.
bool run_small_child() {
    static const intake::EnvironmentEntries environment = intake::process_environment();
    const auto ran = intake::run_to_completion(intake::ChildLaunch{"true", {}, environment}, std::nullopt);
    return ran.ok() && ran.value().status.success();
}

void does_nothing() {}

struct BenchRow {
    std::string name;
};

void sleeps() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

void runs_a_child() {
    if (!run_small_child()) proctor::fail("the small child did not run");
}

std::size_t bare_spawn_count = 0;
std::size_t check_rounds = 0;

// The value, unknown to the optimiser, so that every round compares anew.
std::size_t opaque(std::size_t value) {
    asm volatile("" : "+r"(value));
    return value;
}

void checks_values() {
    for (std::size_t i = 0; i < check_rounds; ++i) {
        const std::size_t value = opaque(i);
        proctor::check_equal(value, i);
        proctor::check_less(value, i + 1);
        proctor::check_near(static_cast<double>(value), static_cast<double>(i), proctor::absolute(0.5));
        proctor::check(value != i + 1, "a value is not its successor");
    }
}

// Counts a failure and goes on, as a recorded check does.
std::size_t failures_noted = 0;
[[gnu::noinline]] void note_failure() { ++failures_noted; }

void compares_values() {
    for (std::size_t i = 0; i < check_rounds; ++i) {
        const std::size_t value = opaque(i);
        if (value != i) note_failure();
        if (!(value < i + 1)) note_failure();
        if (!(std::fabs(static_cast<double>(value) - static_cast<double>(i)) <= 0.5)) note_failure();
        if (value == i + 1) note_failure();
    }
    if (failures_noted != 0) proctor::fail("a comparison failed");
}

// A context whose text no failure reads, around a check that passes.
void checks_in_contexts() {
    for (std::size_t i = 0; i < check_rounds; ++i) {
        const std::size_t value = opaque(i);
        const auto scope = proctor::context("round ", i, " of ", check_rounds);
        proctor::check_equal(value, i);
    }
}

void checks_without_contexts() {
    for (std::size_t i = 0; i < check_rounds; ++i) {
        const std::size_t value = opaque(i);
        proctor::check_equal(value, i);
    }
}

void spawns_from_two_bare_threads() {
    auto half = [] {
        for (std::size_t i = 0; i < bare_spawn_count / 2; ++i) {
            if (!run_small_child()) proctor::fail("the small child did not run");
        }
    };
    std::thread first(half);
    std::thread second(half);
    first.join();
    second.join();
}

void prints_a_kibibyte() {
    static const std::string line = std::string(1023, 'x') + "\n";
    std::cout << line;
}

std::size_t printed_mebibytes = 0;

void prints_mebibytes_and_fails() {
    static const std::string block = std::string(64 * 1024 - 1, 'x') + "\n";
    for (std::size_t i = 0; i < printed_mebibytes * 16; ++i) std::cout << block;
    proctor::fail("printed and failed");
}

proctor::VoidTestFunction body_for(const std::string& suite) {
    if (suite == "sleep") return &sleeps;
    if (suite == "spawn") return &runs_a_child;
    if (suite == "print") return &prints_a_kibibyte;
    if (suite == "print-and-fail") return &prints_mebibytes_and_fails;
    if (suite == "bare-spawn") return &spawns_from_two_bare_threads;
    if (suite == "checks") return &checks_values;
    if (suite == "bare-checks") return &compares_values;
    if (suite == "context-checks") return &checks_in_contexts;
    if (suite == "plain-checks") return &checks_without_contexts;
    return &does_nothing;
}

std::string environment_value(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

}  // namespace

int main() {
    const std::string suite = environment_value("BENCH_SUITE", "trivial");
    std::size_t count = std::stoul(environment_value("BENCH_COUNT", "1000"));
    const proctor::VoidTestFunction body = body_for(suite);
    if (suite == "bare-spawn") {
        bare_spawn_count = count;
        count = 1;
    }
    if (suite == "print-and-fail") {
        printed_mebibytes = count;
        count = 1;
    }
    if (suite == "checks" || suite == "bare-checks" || suite == "context-checks" || suite == "plain-checks") {
        check_rounds = count;
        count = 1;
    }

    // Zero-filled names keep the registry in name order.
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "t%07zu", i);
        names.emplace_back(name);
    }
    if (suite == "rows") {
        std::vector<BenchRow> rows;
        rows.reserve(count);
        for (std::string& name : names) rows.push_back(BenchRow{std::move(name)});
        [[maybe_unused]] const proctor::Registration table =
            proctor::test_each("t", std::move(rows), [](const BenchRow&) {});
        proctor::run_registry(proctor::registered_tests());
        return 0;
    }
    std::vector<proctor::TestEntry> entries;
    std::vector<proctor::OwnedEntry> held;
    std::vector<const proctor::TestEntry*> registry;
    registry.reserve(count);
    if (suite == "capturing") {
        held.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            held.push_back(proctor::test(names[i], [i] { opaque(i); }).at("bench/bench_suite.cpp", 1, 1));
        }
        for (const proctor::OwnedEntry& entry : held) registry.push_back(&entry.entry());
    } else {
        entries.reserve(count);
        for (const std::string& name : names) {
            entries.push_back(proctor::test(name, body).at("bench/bench_suite.cpp", 1, 1));
        }
        for (const proctor::TestEntry& entry : entries) registry.push_back(&entry);
    }

    proctor::run_registry(registry);
}
