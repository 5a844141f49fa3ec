// A harness program whose tests skip themselves, return codes and have bodies
// of every kind of callable, some registered at run time in main(). Its lines
// are what bodies_test.cpp expects; keep them in place.
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <proctor/proctor.hpp>

namespace {

void passes() {}

// A plain function pointer as the body. The next registration also marks its test with the
// integration kind.
const proctor::Registration plain = proctor::test("kinds::plain_function", &passes);
const proctor::Registration integration = proctor::test("kinds::integration", &passes)
                                              .with_kind(proctor::TestKind::integration);

const proctor::Registration skip_with_reason = proctor::test("skip::with_reason", [] {
    // Prints before skipping, so the test has output as well as a skip reason. skip is given five
    // arguments of mixed types, one of them a number.
    std::cout << "looked for a GPU\n";
    proctor::skip("no GPU on ", "this host", " after ", 2, " tries");
});
const proctor::Registration skip_without_reason = proctor::test("skip::without_reason", [] { proctor::skip(); });
// should_fail wraps a body that skips.
const proctor::Registration skip_expected_failure = proctor::test("skip::inside_expected_failure", [] {
    proctor::skip("not on this system");
}).should_fail();
// check_equal(1, 2) fails before the skip is reached.
const proctor::Registration skip_after_failure = proctor::test("skip::after_a_failed_check", [] {
    proctor::check_equal(1, 2);
    proctor::skip("too late");
});
const proctor::Registration skip_on_helper = proctor::test("skip::on_a_helper_thread", [] {
    // The skip is called on a thread from spawn_thread, which is joined before the body ends.
    proctor::spawn_thread([] { proctor::skip("from the helper"); }).join();
});
const proctor::Registration skip_through_check = proctor::test("skip::through_check_throws", [] {
    // The skip is called inside the callable given to check_throws.
    proctor::check_throws([] { proctor::skip("passes through the check"); });
});

// Bodies that return int: 3 and 0 here, and -5 under should_fail with the expected status text.
const proctor::Registration returns_three = proctor::test("code::returns_three", [] { return 3; });
const proctor::Registration returns_zero = proctor::test("code::returns_zero", [] { return 0; });
const proctor::Registration returns_expected = proctor::test("code::expected_failure", [] {
    return -5;
}).should_fail("status code (-5)");

// Counts its calls: a body whose state lives in the object the harness holds.
struct CountingBody {
    // calls lives in the CountingBody object, so the check passes only on the first call. A second
    // call on the same object would see 2 and fail.
    int calls = 0;
    void operator()() {
        ++calls;
        proctor::check_equal(calls, 1);
    }
};

}  // namespace

int main() {
    int total = 0;
    std::vector<proctor::Registration> registrations;
    for (int row = 1; row <= 3; ++row) {
        // row is captured by value and total by reference. total stays alive while run_registry
        // runs, since both are in main. Row 3 fails check_less(3, 3); rows 1 and 2 pass.
        registrations.push_back(proctor::test("captures::row_" + std::to_string(row), [row, &total] {
            total += row;
            proctor::check_less(row, 3);
        }));
    }
    const std::function<int()> returns_one = [] { return 1; };
    registrations.push_back(proctor::test("captures::std_function_returning_one", returns_one));
    registrations.push_back(proctor::test("captures::function_object", CountingBody{}));
    // The name is built at run time rather than written as a literal.
    const std::string skipped_name = "captures::skips_with_" + std::string("its_reason");
    // The reason is a std::string that the lambda owns through its capture. ignored adds a second
    // reason of its own.
    registrations.push_back(proctor::test(skipped_name, [reason = std::string("captured reason")] {
        proctor::skip(reason);
    }).ignored("marked ignored too"));
    registrations.push_back(proctor::bench("captures::bench", [&total](proctor::BenchTimer& timer) {
        // The benchmarked call reads total, the same variable the row tests add to.
        timer.iter([&total] { return total; });
    }));
    // Called only after every run-time registration has been pushed.
    proctor::run_registry(proctor::registered_tests());
}
