/*
 * Runs a registry of tests as the program's main sequence. run_registry_with_hooks prepares the
 * standard descriptors, the report descriptor, the broken-pipe signal and the standard streams,
 * then runs run_entry_sequence inside call_guarded, with a premature-exit file created first.
 * run_entry_sequence refuses a bad registry, parses the command line, and then writes help, writes
 * a listing, or performs the run and turns its verdict into a status. Every end chosen here goes
 * through end_process, which removes the premature-exit file before the process exits, so status
 * 101 leaves no file behind.
 */
#include <proctor/run_registry.hpp>

#include <cstddef>
#include <exception>
#include <string>
#include <variant>

#include "options/parse_command_line.hpp"
#include "platform/process.hpp"
#include "platform/report_descriptor.hpp"
#include "report/write_listing.hpp"
#include "run/call_test_body.hpp"
#include "run/current_test.hpp"
#include "run/failure_report.hpp"
#include "run/perform_run.hpp"
#include "run/premature_exit_file.hpp"
#include "run/registered_tables.hpp"
#include "run/registry_check.hpp"
#include "run/run_hooks.hpp"
#include "run/select_tests.hpp"
#include "run/skip_exit_code.hpp"
#include "run/standard_streams.hpp"
#include "run/uncaught_failure.hpp"
#include "term/open_stdout_terminal.hpp"
#include "term/use_color.hpp"

namespace proctor {
namespace {

// The status for every failing end chosen here: a refused registry, a command-line error, an I/O
// error, a failed run, or a guarded sequence that stopped.
constexpr int failure_status = 101;

// Every end the harness chooses is a normal end, also with status 101.
[[noreturn]] void end_process(int status) {
    remove_premature_exit_file();
    platform::exit_process(status);
}

// The write's result is discarded, so a failed write to standard error still ends the process with
// status 101.
[[noreturn]] void exit_with_error(const std::string& text) {
    (void)write_standard_stream(platform::stderr_fd, "error: " + text + "\n");
    end_process(failure_status);
}

// Returns when help or a listing was written or the run succeeded. A registry
// the harness refuses stops the program before anything else happens.
void run_entry_sequence(TestRegistry registry, const RunHooks& hooks) {
    // All table errors go into one message. exit_with_error prefixes the first, and each later one
    // gets its own prefix on a new line: errors {a, b} print "error: a\nerror: b".
    if (const auto& errors = table_registration_errors(); !errors.empty()) {
        std::string text = errors.front();
        for (std::size_t i = 1; i < errors.size(); ++i) text += "\nerror: " + errors[i];
        exit_with_error(text);
    }
    if (auto error = registry_error(registry)) exit_with_error(*error);
    const platform::ProcessEnvironment environment;
    ReportOutputStream standard_output;
    LockedStandardStream standard_error(platform::stderr_fd);
    const auto parsed =
        parse_command_line(platform::process_arguments(), environment, standard_output, standard_error);
    // Help is not an error: the function returns, and the caller removes the premature-exit file
    // and returns normally.
    if (std::holds_alternative<HelpShown>(parsed)) return;
    if (const auto* error = std::get_if<CommandLineError>(&parsed)) exit_with_error(error->message);
    // An environment stop is raised through fail() rather than exit_with_error. It is reported
    // inside the guard that run_registry_with_hooks places around this sequence, which then ends
    // with 101.
    if (const auto* stop = std::get_if<EnvironmentStop>(&parsed)) fail(stop->message);
    const RunOptions& options = std::get<RunOptions>(parsed);

    const auto terminal = open_stdout_terminal(environment, standard_output);
    // A listing selects tests as a run would but runs none. An I/O error while writing it is the
    // only failing end on this path.
    if (options.list) {
        if (auto error = write_listing(options, select_tests(registry, options), *terminal)) {
            exit_with_error("io error when listing tests: " + error->description);
        }
        return;
    }

    // With capture, threads that tests start inherit the capture. Both settings are undone only
    // after a run that did not fail, because a failed run has already ended the process with 101.
    const bool capture = !options.no_capture;
    if (capture) {
        set_capture_inheritance(true);
        install_uncaught_failure_handler();
    }
    const std::optional<int> ignored_status = skip_exit_code(environment);
    const auto verdict = perform_run(registry, options, environment, *terminal,
                                     use_color(options, platform::stdout_is_terminal(), environment), hooks);
    // An empty verdict means the run could not be carried out at all, which is told apart from a
    // run whose tests failed.
    if (!verdict) exit_with_error(verdict.error().description);
    if (verdict.value() == RunVerdict::failed) end_process(failure_status);
    if (capture) {
        set_capture_inheritance(false);
        std::set_terminate(nullptr);
    }
    // The skip status is used only when every test was ignored and skip_exit_code found a status
    // in the environment. In every other case the function returns, and the process ends normally.
    if (verdict.value() == RunVerdict::all_ignored && ignored_status) end_process(*ignored_status);
}

}  // namespace

void run_registry(TestRegistry registry) { run_registry_with_hooks(registry, RunHooks{}); }

void run_registry_with_hooks(TestRegistry registry, const RunHooks& hooks) {
    // A closed standard output must fail writes, not hand its number to the log file.
    platform::reserve_standard_descriptors();
    // Each of these set-up steps runs before the guarded sequence, so they are in place for
    // anything the registry check, the parsing or the run writes.
    platform::open_report_descriptor();
    platform::catch_broken_pipe_signal();
    route_standard_streams();
    set_current_thread_name("main");
    // A non-empty result from call_guarded means the sequence stopped through a failure instead of
    // returning. The process then ends with 101.
    const auto stop = call_guarded(SourceLocation::current(), [&] {
        create_premature_exit_file(platform::ProcessEnvironment{});
        run_entry_sequence(registry, hooks);
    });
    if (stop) end_process(failure_status);
    // Reached after help, a listing, or a successful or all-ignored run without a skip status. The
    // file is removed here just as end_process removes it.
    remove_premature_exit_file();
}

}  // namespace proctor
