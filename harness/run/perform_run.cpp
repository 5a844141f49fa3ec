#include "run/perform_run.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/environment_names.hpp"
#include "options/environment_settings.hpp"
#include "platform/process.hpp"
#include "platform/report_descriptor.hpp"
#include "platform/standard_output_divert.hpp"
#include "platform/thread.hpp"
#include "report/descriptor_stream.hpp"
#include "report/make_report_writer.hpp"
#include "report/run_reporter.hpp"
#include "run/call_test_body.hpp"
#include "run/dispatch_tests.hpp"
#include "run/hang_limit.hpp"
#include "run/interrupt_response.hpp"
#include "run/open_junit_file.hpp"
#include "run/permute_tests.hpp"
#include "run/run_in_progress.hpp"
#include "run/run_test.hpp"
#include "run/select_tests.hpp"
#include "run/shared_slots.hpp"
#include "run/shuffle_seed.hpp"
#include "run/standard_streams.hpp"
#include "run/test_shard.hpp"
#include "run/test_worker.hpp"
#include "run/thread_count.hpp"

namespace proctor {
namespace {

// Each report call inside an update of the run in progress, which also learns
// which tests are running.
class ReporterEvents final : public DispatchEvents {
public:
    ReporterEvents(RunReporter& reporter, RunInProgress& run) : reporter_(reporter), run_(run) {}

    IoStatus on_test_start(const TestEntry& entry, const std::shared_ptr<TestContext>& output) override {
        RunInProgress::Update update(run_);
        if (auto error = reporter_.on_test_start(entry)) return error;
        if (output) run_.test_started(entry, output);
        return {};
    }
    IoStatus on_timeout(const TestEntry& entry) override {
        RunInProgress::Update update(run_);
        return reporter_.on_timeout(entry);
    }
    // The captured output moves from the test's buffer to the report here,
    // inside the update: until then an abrupt ending of the run finds it in
    // the buffer. Output the report never shows (a pass's, without
    // --show-output) is not taken: it goes with the test's context. The
    // buffer is closed first (the worker closes it when the test ends; a test
    // whose thread ended early has not), so that what a thread of the test
    // writes from now on goes to standard error instead of a buffer nobody reads.
    IoStatus on_result(TestResult result) override {
        RunInProgress::Update update(run_);
        const std::shared_ptr<TestContext> test = run_.test_reported(result.entry);
        if (test != nullptr) {
            test->output().close();
            if (reporter_.tally().list_for(result.outcome.kind()) != nullptr) result.output = test->output().take();
        }
        return reporter_.on_result(std::move(result));
    }

private:
    RunReporter& reporter_;
    RunInProgress& run_;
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
IoStatus run_benchmark_phase(const std::vector<TestEntry>& benchmarks, bool capture, ReporterEvents& events) {
    for (const TestEntry& benchmark : benchmarks) {
        auto output =
            benchmark.ignore ? nullptr : std::make_shared<TestContext>(entry_location(benchmark), benchmark.name);
        if (auto error = events.on_test_start(benchmark, output)) return error;
        TestResult result =
            benchmark.ignore ? ignored_result(benchmark)
                             : run_benchmark_on_coordinating_thread(benchmark, capture, std::move(output));
        if (auto error = events.on_result(std::move(result))) return error;
    }
    return {};
}

}  // namespace

IoResult<RunVerdict> perform_run(TestRegistry registry, const RunOptions& options, const Environment& environment,
                                 ColorTerminal& terminal, bool use_color, const RunHooks& hooks) {
    const std::optional<std::chrono::seconds> hang = hang_limit(environment);
    const std::size_t thread_count = choose_thread_count(options, environment, platform::processor_count());
    const std::optional<TestShard> shard = shard_from(environment);
    // A split run takes its part of the selection before anything reorders it.
    std::vector<TestEntry> selection = select_tests(registry, options);
    if (selection.empty() && read_switch_variable(environment, env::require_selection).value_or(false)) {
        (void)write_standard_stream(platform::stderr_fd, "error: the run selects no test, and " +
                                                             std::string(env::require_selection) +
                                                             " asks for at least one\n");
        return RunVerdict::failed;
    }
    if (shard) keep_shard(selection, *shard);
    touch_shard_status_file(environment);
    std::unique_ptr<JunitFile> junit_file = open_junit_file(environment, options.time_limits);
    const bool junit_file_given = junit_file != nullptr;
    // Every report goes to the harness's own duplicate of standard output. With
    // a JSON or JUnit document, whatever else is written to standard output
    // lands on standard error while the run lasts, so that the document stays whole.
    std::unique_ptr<platform::StandardOutputDivert> divert;
    if (options.format == OutputFormat::json || options.format == OutputFormat::junit) {
        auto begun = platform::StandardOutputDivert::begin();
        if (!begun) return begun.error();
        divert = std::move(begun.value());
    }
    DescriptorStream document_stream(platform::report_descriptor());
    PlainTerminal document_terminal(document_stream);
    ColorTerminal& output = divert ? static_cast<ColorTerminal&>(document_terminal) : terminal;

    auto created = RunReporter::create(
        options, make_run_writer(options.format, WriterSettings{&output, use_color, longest_benchmark_name(registry),
                                                                thread_count > 1, options.time_limits}),
        std::move(junit_file));
    if (!created) return created.error();
    RunReporter& reporter = *created.value();

    // An interrupt completes what programs read; without any of it, it keeps its default action.
    if (junit_file_given || options.log_file || divert) (void)respond_to_interrupts();
    const auto start = std::chrono::steady_clock::now();
    RunInProgress run(reporter, platform::report_descriptor(), start, hang);
    // In test mode benchmark entries stay in the tests and run their body once.
    std::vector<TestEntry> tests;
    std::vector<TestEntry> benchmarks;
    for (TestEntry& entry : selection) {
        (options.run_benchmarks && entry.is_benchmark() ? benchmarks : tests).push_back(std::move(entry));
    }

    {
        RunInProgress::Update update(run);
        if (auto error = reporter.on_filtered_out(registry.size() - tests.size() - benchmarks.size())) return *error;
    }
    const auto seed = choose_shuffle_seed(options, platform::system_time_since_epoch());
    {
        RunInProgress::Update update(run);
        if (auto error = reporter.on_run_start(tests.size() + benchmarks.size(), seed)) return *error;
    }
    if (seed) permute_tests(*seed, tests);

    const TestRunSettings test_run{!options.no_capture, options.time_limits, hooks.after_test_body};
    ReporterEvents events(reporter, run);
    const auto dispatched = dispatch_tests(
        tests,
        DispatchSettings{thread_count, options.run_tests, options.fail_fast, test_run, hooks.long_running_warning,
                         hooks.start_thread},
        events);
    if (!dispatched) {
        // Tests may still be running on their threads, and using the shared objects.
        keep_shared_resources_for_abandoned_tests();
        return dispatched.error();
    }
    if (options.run_benchmarks && dispatched.value() == DispatchEnd::all_reported) {
        if (auto error = run_benchmark_phase(benchmarks, test_run.capture, events)) return *error;
    }
    // Shared objects go after the last result and before the summary, so that
    // what their destructors print is not taken for part of a test's report.
    // A test abandoned by fail-fast may still be using them.
    bool shared_resources_failed = false;
    if (dispatched.value() == DispatchEnd::all_reported) {
        for (const std::string& failure : destroy_shared_resources()) {
            shared_resources_failed = true;
            (void)write_standard_stream(platform::stderr_fd, "error: " + failure + "\n");
        }
    } else {
        keep_shared_resources_for_abandoned_tests();
    }
    RunInProgress::Update update(run);
    auto finished = reporter.on_run_finish(std::chrono::steady_clock::now() - start);
    run.finish(finished && finished.value() && !shared_resources_failed);
    if (!finished) return finished.error();
    if (!finished.value() || shared_resources_failed) return RunVerdict::failed;
    const RunTally& tally = reporter.tally();
    return tally.passed == 0 && tally.measured == 0 && tally.ignored != 0 ? RunVerdict::all_ignored
                                                                           : RunVerdict::passed;
}

}  // namespace proctor
