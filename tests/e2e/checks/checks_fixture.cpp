// A harness program whose tests use the checks: one where every kind passes,
// one that records failures and goes on, one stopped by a require, one whose
// failure is expected, one checking on a helper thread, one whose recorded
// failures and later stop miss the expected text, and a benchmark.
#include <array>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <proctor/proctor.hpp>

namespace {

// Each timed iteration bumps the counter, so after timing it is above zero. The check against 0
// then fails, and this failure must fail the measured benchmark.
void bench_with_failing_check(proctor::BenchTimer& timer) {
    std::uint64_t total = 0;
    timer.iter([&] { return ++total; });
    proctor::check_equal(total, std::uint64_t{0});
}

// Every check passes. -1 < 0u holds only when compared by value, 0.1 + 0.2 lies within 1e-15 of
// 0.3, and 1e6 and 1e6 + 0.5 are within one millionth of each other.
void every_kind_passes() {
    const std::vector<int> numbers = {1, 2, 3};
    proctor::check(!numbers.empty(), "numbers were read");
    proctor::check_equal(numbers, std::vector<int>{1, 2, 3});
    proctor::check_not_equal(std::string("a"), std::string("b"));
    proctor::check_less(-1, 0u);
    proctor::check_less_equal(2, 2);
    proctor::check_greater(2.5, 2.0);
    proctor::check_greater_equal('b', 'a');
    proctor::check_near(0.1 + 0.2, 0.3, proctor::absolute(1e-15));
    proctor::check_near(1e6, 1e6 + 0.5, proctor::relative(1e-6));
    proctor::check_throws<std::out_of_range>([&] { (void)numbers.at(3); });
    proctor::check_throws([] { throw 7; });
    proctor::check_no_throw([&] { return numbers.at(2); });
    proctor::require_equal(numbers.size(), 3u);
}

// The report prints "right: 4", which the entry's should_fail text expects.
void expected_check_failure() { proctor::check_equal(3, 4); }

// The join comes before the print, so the helper's failed check is recorded before "after the
// helper" appears.
void helper_thread_checks() {
    proctor::spawn_thread([] { proctor::check(false, "checked on a helper thread"); }).join();
    std::cout << "after the helper\n";
}

// Neither the recorded optional mismatch nor the later stop contains "absent", which the entry
// expects.
void misses_expected_text() {
    proctor::check_equal(std::optional<int>(), std::optional<int>(5));
    proctor::fail("then a stop");
}

// Three failed checks are recorded and the body goes on between them. A tab differs from a space,
// 0.1 + 0.2 misses 0.3 by more than 1e-17, and a runtime_error is not out_of_range.
void records_and_goes_on() {
    std::cout << "before the checks\n";
    proctor::check_equal(std::string("tab\there"), std::string("tab here"));
    proctor::check_near(0.1 + 0.2, 0.3, proctor::absolute(1e-17));
    std::cout << "still running\n";
    proctor::check_throws<std::out_of_range>([] { throw std::runtime_error("wrong kind"); });
}

// {2, 1} < {1, 2} is false, since arrays compare element by element. The require stops the test,
// so the print after it is never reached.
void require_stops() {
    proctor::require_less(std::array{2, 1}, std::array{1, 2});
    std::cout << "not reached\n";
}

using proctor::bench;
using proctor::test;

// Every test is named after its function. The two should_fail entries expect failure texts, and
// the bench entry is run as a benchmark.
constexpr std::array entries = {
    bench("bench_with_failing_check", &bench_with_failing_check),
    test("every_kind_passes", &every_kind_passes),
    test("expected_check_failure", &expected_check_failure).should_fail("right: 4"),
    test("helper_thread_checks", &helper_thread_checks),
    test("misses_expected_text", &misses_expected_text).should_fail("absent"),
    test("records_and_goes_on", &records_and_goes_on),
    test("require_stops", &require_stops),
};

constexpr auto registry = proctor::registry_of(entries);

}  // namespace

int main() { proctor::run_registry(registry); }
