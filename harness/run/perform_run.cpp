#include "run/perform_run.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/process.hpp"
#include "platform/thread.hpp"
#include "report/make_report_writer.hpp"
#include "report/run_reporter.hpp"
#include "run/dispatch_tests.hpp"
#include "run/permute_tests.hpp"
#include "run/run_test.hpp"
#include "run/select_tests.hpp"
#include "run/shuffle_seed.hpp"
#include "run/thread_count.hpp"

namespace proctor {
namespace {

class ReporterEvents final : public DispatchEvents {
public:
    explicit ReporterEvents(RunReporter& reporter) : reporter_(reporter) {}
    IoStatus on_test_start(const TestEntry& entry) override { return reporter_.on_test_start(entry); }
    IoStatus on_timeout(const TestEntry& entry) override { return reporter_.on_timeout(entry); }
    IoStatus on_result(const TestResult& result) override { return reporter_.on_result(result); }

private:
    RunReporter& reporter_;
};

// Benchmark names are filled to the longest one in the whole registry.
std::size_t longest_benchmark_name(TestRegistry registry) {
    std::size_t width = 0;
    for (const TestEntry* entry : registry) {
        if (entry->is_benchmark()) width = std::max(width, entry->name.size());
    }
    return width;
}

// On the coordinating thread, in selection order; fail-fast does not apply.
IoStatus run_benchmark_phase(const std::vector<TestEntry>& benchmarks, bool capture, RunReporter& reporter) {
    for (const TestEntry& benchmark : benchmarks) {
        if (auto error = reporter.on_test_start(benchmark)) return error;
        const TestResult result = benchmark.ignore ? ignored_result(benchmark) : run_benchmark(benchmark, capture);
        if (auto error = reporter.on_result(result)) return error;
    }
    return {};
}

}  // namespace

IoResult<bool> perform_run(TestRegistry registry, const RunOptions& options, const Environment& environment,
                           ColorTerminal& terminal, bool use_color, const RunHooks& hooks) {
    const std::size_t thread_count = choose_thread_count(options, environment, platform::processor_count());
    auto created = RunReporter::create(
        options, make_run_writer(options.format, WriterSettings{&terminal, use_color, longest_benchmark_name(registry),
                                                                thread_count > 1, options.time_limits}));
    if (!created) return created.error();
    RunReporter& reporter = *created.value();

    const auto start = std::chrono::steady_clock::now();
    // In test mode benchmark entries stay in the tests and run their body once.
    std::vector<TestEntry> tests;
    std::vector<TestEntry> benchmarks;
    for (TestEntry& entry : select_tests(registry, options)) {
        (options.run_benchmarks && entry.is_benchmark() ? benchmarks : tests).push_back(std::move(entry));
    }

    if (auto error = reporter.on_filtered_out(registry.size() - tests.size() - benchmarks.size())) return *error;
    const auto seed = choose_shuffle_seed(options, platform::system_time_since_epoch());
    if (auto error = reporter.on_run_start(tests.size() + benchmarks.size(), seed)) return *error;
    if (seed) permute_tests(*seed, tests);

    const TestRunSettings test_run{!options.no_capture, options.time_limits, hooks.after_test_body};
    ReporterEvents events(reporter);
    const auto dispatched = dispatch_tests(
        tests,
        DispatchSettings{thread_count, options.run_tests, options.fail_fast, test_run, hooks.long_running_warning,
                         hooks.start_thread},
        events);
    if (!dispatched) return dispatched.error();
    if (options.run_benchmarks && dispatched.value() == DispatchEnd::all_reported) {
        if (auto error = run_benchmark_phase(benchmarks, test_run.capture, reporter)) return *error;
    }
    return reporter.on_run_finish(std::chrono::steady_clock::now() - start);
}

}  // namespace proctor
