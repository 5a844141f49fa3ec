// A harness program whose tests describe themselves with contexts and check
// values against matchers. Its lines are what matching_test.cpp expects; keep
// them in place.
#include <string>
#include <thread>
#include <vector>

#include <proctor/proctor.hpp>

namespace {

// Each row pairs an input with its expected length; for "333" the expected 4 differs from the size
// 3, so only the check with i equal to 2 fails.
struct Row {
    std::string input;
    int expected;
};

const proctor::Registration rows_in_a_loop = proctor::test("context::rows_in_a_loop", [] {
    const std::vector<Row> rows = {{"1", 1}, {"22", 2}, {"333", 4}};
    const auto table = proctor::context("table ", "lengths");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Made anew on each pass, so a failure carries "table lengths" from the outer context and
        // then "row 2: 333" from this one, outer first.
        const auto row = proctor::context("row ", i, ": ", rows[i].input);
        proctor::check_equal(rows[i].input.size(), rows[i].expected);
    }
});

const proctor::Registration on_a_spawned_thread = proctor::test("context::on_a_spawned_thread", [] {
    const auto scope = proctor::context("shard ", 7);
    // "busy" matches neither "idle" nor "done", so require_that fails on the spawned thread, and
    // its report lists the starter's "shard 7" before its own "worker 1".
    proctor::spawn_thread([] {
        const auto own = proctor::context("worker ", 1);
        proctor::require_that(std::string("busy"), proctor::any_of("idle", "done"));
    }).join();
});

const proctor::Registration matcher_fails = proctor::test("matchers::fails", [] {
    const std::vector<std::string> names = {"b.txt", "a.tmp"};
    // "a.tmp" is taken by its equality matcher, which leaves only "b.txt" for ends_with(".cpp"),
    // so the check fails.
    proctor::check_that(names, proctor::elements_are_in_any_order("a.tmp", proctor::ends_with(".cpp")));
});

const proctor::Registration matchers_pass = proctor::test("matchers::pass", [] {
    const std::vector<int> counts = {3, 1, 2};
    proctor::check_that(counts, proctor::all_of(proctor::has_size(3), proctor::contains(2),
                                                proctor::each_element(proctor::is_in_range(1, 3))));
    proctor::check_that("2024-01-31", proctor::matches_regex(R"(\d{4}-\d\d-\d\d)"));
    // 0.1 + 0.2 is not exactly 0.3 as a double, so only a tolerance lets it match.
    proctor::check_that(0.1 + 0.2, proctor::is_near(0.3, 1e-12));
    proctor::check_that(std::string("report.txt"), proctor::is_not(proctor::ends_with(".tmp")));
});

}  // namespace

int main() { proctor::run_registry(proctor::registered_tests()); }
