// A harness program with tables of tests: rows named by themselves, by a
// function and by their index, and typed tests; ROWS_FAULT adds a table the
// harness refuses. Its lines are what rows_test.cpp expects; keep them in place.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <proctor/proctor.hpp>

namespace {

// Each row becomes one test named by the table and the row's name member, as sum::small.
struct Sum {
    std::string name;
    int left = 0;
    int right = 0;
    int total = 0;
};

// The row wrong expects 2 + 2 to be 5, so sum::wrong fails at this check with left 4 and right 5,
// while small and negative pass.
const proctor::Registration sums = proctor::test_each(
    "sum", std::vector<Sum>{{"small", 1, 2, 3}, {"negative", -4, 1, -3}, {"wrong", 2, 2, 5}},
    [](const Sum& row) { proctor::check_equal(row.left + row.right, row.total); });
const proctor::Registration by_hand = proctor::test("sum::by_hand", [] { proctor::check_equal(2 + 2, 4); });

// Strings carry no name member, so these rows are named by their index: digits::0, digits::1 and
// digits::2.
const proctor::Registration digits = proctor::test_each("digits", std::vector<std::string>{"0", "42", "-7"},
                                                        [](const std::string& row) { return row.empty() ? 1 : 0; });

// named_by names each row by the function's result, giving scale::times_2 and scale::times_3
// instead of indices.
const proctor::Registration scaled = proctor::test_each("scale", {2, 3}, [](const int& factor) {
    proctor::check_less(factor, factor * 2);
}).named_by([](const int& factor) { return "times_" + std::to_string(factor); });

// .ignored marks every row of the table, so each is reported as ignored with the reason not yet.
const proctor::Registration later =
    proctor::test_each("later", {std::pair<std::string, int>{"first", 1}, {"second", 2}},
                       [](const std::pair<std::string, int>&) {})
        .ignored("not yet");

const proctor::Registration zeros = proctor::test_types<int, long, double>("zero", []<class T>() {
    proctor::check_equal(T{} + T(1), T(1));
});
// For unsigned, T(0) - T(1) wraps round to the largest value, reported as 4294967295, so only the
// unsigned int test fails here.
const proctor::Registration below_zero = proctor::test_types<int, unsigned>("below_zero", []<class T>() {
    proctor::check_less(T(0) - T(1), T(0));
});

struct Named {
    std::string name;
};

// Does nothing: the fault tables are refused when they are registered, before any row could run.
void passes(const Named&) {}

}  // namespace

int main() {
    // An unset or unrecognised ROWS_FAULT adds no table, and the program runs its normal tests.
    const char* const given = std::getenv("ROWS_FAULT");
    const std::string_view fault = given != nullptr ? given : "";
    std::vector<proctor::Registration> faults;
    if (fault == "repeat") {
        faults.push_back(proctor::test_each("fault", {Named{"a"}, Named{"b"}, Named{"c"}, Named{"b"}}, &passes));
    } else if (fault == "empty") {
        faults.push_back(proctor::test_each("fault", {Named{"a"}, Named{""}}, &passes));
    } else if (fault == "not_utf8") {
        faults.push_back(proctor::test_each("fault", {Named{"caf\xe9"}}, &passes));
    } else if (fault == "clash") {
        faults.push_back(proctor::test_each("sum", {Named{"extra"}, Named{"by_hand"}}, &passes));
    } else if (fault == "types") {
        // The expected error names both of these types fault::int.
        faults.push_back(proctor::test_types<int, std::int32_t>("fault", []<class T>() {}));
    } else if (fault == "two") {
        // Two tables at fault, which the error reports in the order they were registered.
        faults.push_back(proctor::test_each("fault", {Named{""}}, &passes));
        faults.push_back(proctor::test_types<int, std::int32_t>("other", []<class T>() {}));
    }
    proctor::run_registry(proctor::registered_tests());
}
