// Measures the harness against floors taken in the same invocation and prints
// the ratios. Exits 1 when a ratio misses its bound. Each run of the suite
// program has the time of a run of it that selects nothing taken off, so that
// the figures are the harness's run and not the program's start. Build with optimisation:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build-release proctor_bench
//   ./build-release/bin/proctor_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <functional>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Variables = std::vector<std::pair<std::string, std::string>>;

// What one run of a program cost.
struct ChildCost {
    std::chrono::nanoseconds wall{0};
    std::size_t peak_resident_bytes = 0;
    int exit_code = -1;  // -1 when it did not exit normally
};

// Runs `program` with `arguments`, its standard output on /dev/null and the
// given variables set on top of this process's environment, and waits for it.
// Inherited PROCTOR_ variables are left out, so the harness runs with its defaults.
ChildCost run_measured(const std::string& program, const std::vector<std::string>& arguments,
                       const Variables& variables) {
    std::vector<std::string> environment_texts;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::string_view(*entry).rfind("PROCTOR_", 0) != 0) environment_texts.emplace_back(*entry);
    }
    for (const auto& [name, value] : variables) environment_texts.push_back(name + "=" + value);
    std::vector<char*> environment;
    for (std::string& text : environment_texts) environment.push_back(text.data());
    environment.push_back(nullptr);

    std::vector<std::string> argument_texts = {program};
    argument_texts.insert(argument_texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : argument_texts) argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

    const auto start = Clock::now();
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) throw std::runtime_error("cannot start " + program);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ChildCost cost;
    cost.wall = Clock::now() - start;
    cost.peak_resident_bytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // Linux reports KiB
    cost.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return cost;
}

constexpr int repetitions = 5;  // each figure is the best of this many runs

double microseconds(std::chrono::nanoseconds value) { return static_cast<double>(value.count()) / 1e3; }
double milliseconds(std::chrono::nanoseconds value) { return static_cast<double>(value.count()) / 1e6; }
double mebibytes(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

std::chrono::nanoseconds best_of(const std::function<std::chrono::nanoseconds()>& measure) {
    std::chrono::nanoseconds best = std::chrono::nanoseconds::max();
    for (int i = 0; i < repetitions; ++i) best = std::min(best, measure());
    return best;
}

ChildCost run_suite(const std::string& suite, std::size_t count, const std::vector<std::string>& arguments,
                    Variables variables = {}) {
    variables.emplace_back("BENCH_SUITE", suite);
    variables.emplace_back("BENCH_COUNT", std::to_string(count));
    return run_measured(BENCH_SUITE_PATH, arguments, variables);
}

std::chrono::nanoseconds best_suite_wall(const std::string& suite, std::size_t count,
                                         const std::vector<std::string>& arguments) {
    return best_of([&] {
        const ChildCost cost = run_suite(suite, count, arguments);
        if (cost.exit_code != 0) std::fprintf(stderr, "warning: %s suite exited with %d\n", suite.c_str(), cost.exit_code);
        return cost.wall;
    });
}

// A thread that names itself, as a test's thread is named after the test, and ends.
std::thread named_thread() {
    return std::thread([] { pthread_setname_np(pthread_self(), "t0000000"); });
}

// Creating and joining named threads two at a time, and one written result line per thread; `per_result`, when
// given, runs beside each line.
std::chrono::nanoseconds thread_and_line_floor(std::size_t count, const std::function<void()>& per_result = {}) {
    const int null_output = ::open("/dev/null", O_WRONLY);
    const std::string line = "test t0000000 ... ok\n";
    const auto floor = best_of([&] {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < count; i += 2) {
            std::thread first = named_thread();
            std::thread second = named_thread();
            first.join();
            if (per_result) per_result();
            (void)!::write(null_output, line.data(), line.size());
            second.join();
            if (per_result) per_result();
            (void)!::write(null_output, line.data(), line.size());
        }
        return std::chrono::nanoseconds(Clock::now() - start);
    });
    ::close(null_output);
    return floor / count;
}

// Creating and joining one named thread at a time, and one written result line per thread:
// what a sequential run cannot do without.
std::chrono::nanoseconds sequential_thread_and_line_floor(std::size_t count) {
    const int null_output = ::open("/dev/null", O_WRONLY);
    const std::string line = "test t0000000 ... ok\n";
    const auto floor = best_of([&] {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < count; ++i) {
            std::thread thread = named_thread();
            thread.join();
            (void)!::write(null_output, line.data(), line.size());
        }
        return std::chrono::nanoseconds(Clock::now() - start);
    });
    ::close(null_output);
    return floor / count;
}

// The sleeps of the sleep suite from two bare threads: what the machine's timers give.
std::chrono::nanoseconds sleeps_from_two_threads(std::size_t count) {
    return best_of([&] {
        const auto start = Clock::now();
        auto half = [&] {
            for (std::size_t i = 0; i < count / 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        std::thread first(half);
        std::thread second(half);
        first.join();
        second.join();
        return std::chrono::nanoseconds(Clock::now() - start);
    });
}

// What the JUnit file writes per result, at the pace of the floor above: a testcase line over the closing tags
// together with new ones, then the opening line with the counts, each a positioned write into a file at `path`.
std::chrono::nanoseconds thread_line_and_junit_writes_floor(const std::string& path, std::size_t count) {
    const std::string testcase = "<testcase classname=\"unknown\" name=\"t0000000\" time=\"0.000001433\"/>\n"
                                 "<system-out/><system-err/></testsuite></testsuites>\n";
    const std::string opening(390, ' ');
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    off_t end = 430;
    const auto floor = thread_and_line_floor(count, [&] {
        (void)!::pwrite(fd, testcase.data(), testcase.size(), end);
        end += 67;
        (void)!::pwrite(fd, opening.data(), opening.size(), 39);
    });
    ::close(fd);
    return floor;
}

bool report(bool met) {
    std::printf("  %s\n", met ? "ok" : "MISSED");
    return met;
}

}  // namespace

int main() {
    bool all_met = true;

    constexpr std::size_t trivial_count = 10000;
    const auto floor = thread_and_line_floor(trivial_count);
    const auto sequential_floor = sequential_thread_and_line_floor(trivial_count);
    std::printf("floor: create and join one named thread (two at a time) and write one result line: %.1f us\n",
                microseconds(floor));
    std::printf("floor: create and join one named thread (one at a time) and write one result line: %.1f us\n",
                microseconds(sequential_floor));
    // A run that selects nothing: the program's start and end, which the figures below leave out.
    const auto empty_run = best_suite_wall("trivial", trivial_count, {"--exact", "no_such_test"});
    const auto full_run = best_suite_wall("trivial", trivial_count, {});
    const auto per_test = (full_run - empty_run) / trivial_count;
    const double ratio_a = microseconds(per_test) / microseconds(floor);
    std::printf("(a) %zu trivial tests, default settings: %.1f us per test = %.2f x floor (bound 1.0)",
                trivial_count, microseconds(per_test), ratio_a);
    all_met &= report(ratio_a <= 1.0);
    // The JUnit file beside the console: each result is written into the file in place, a testcase over the
    // closing tags and the opening with the counts: the run may cost what those two writes add to the floor's
    // loop, and little more.
    char junit_directory[] = "/tmp/proctor_bench_XXXXXX";
    if (mkdtemp(junit_directory) == nullptr) throw std::runtime_error("cannot create a temporary directory");
    const std::string junit_file = std::string(junit_directory) + "/junit.xml";
    const auto junit_run = best_of([&] {
        const ChildCost cost = run_suite("trivial", trivial_count, {}, {{"PROCTOR_JUNIT_FILE", junit_file}});
        if (cost.exit_code != 0) {
            std::fprintf(stderr, "warning: trivial suite with a JUnit file exited with %d\n", cost.exit_code);
        }
        return cost.wall;
    });
    const auto floor_with_writes = thread_line_and_junit_writes_floor(junit_file, trivial_count);
    ::unlink(junit_file.c_str());
    ::rmdir(junit_directory);
    const auto junit_per_test = (junit_run - empty_run) / trivial_count;
    const auto writes_cost = floor_with_writes > floor ? floor_with_writes - floor : std::chrono::nanoseconds(0);
    const double ratio_h = microseconds(junit_per_test) / microseconds(per_test + writes_cost);
    std::printf("(h) %zu trivial tests with a JUnit file: %.1f us per test = %.2f x the run without one plus what "
                "two positioned writes per result add to the floor, %.1f + %.1f us (bound 1.1)",
                trivial_count, microseconds(junit_per_test), ratio_h, microseconds(per_test),
                microseconds(writes_cost));
    all_met &= report(ratio_h <= 1.1);
    const auto sequential_run = best_suite_wall("trivial", trivial_count, {"--test-threads", "1"});
    const auto sequential_per_test = (sequential_run - empty_run) / trivial_count;
    const double ratio_f = microseconds(sequential_per_test) / microseconds(sequential_floor);
    std::printf("(f) %zu trivial tests, one test thread: %.1f us per test = %.2f x the one-at-a-time floor "
                "(bound 1.1)",
                trivial_count, microseconds(sequential_per_test), ratio_f);
    all_met &= report(ratio_f <= 1.1);

    // Bodies held as callable objects (lambdas with a capture) against plain functions, each suite with its own
    // start taken off: the entries of the first are made on the heap while the program starts.
    const auto empty_capturing = best_suite_wall("capturing", trivial_count, {"--exact", "no_such_test"});
    const auto capturing_run = best_suite_wall("capturing", trivial_count, {});
    const auto capturing_per_test = (capturing_run - empty_capturing) / trivial_count;
    const double ratio_i = microseconds(capturing_per_test) / microseconds(per_test);
    std::printf("(i) %zu trivial tests whose bodies capture, default settings: %.1f us per test = %.3f x %.1f us "
                "for plain functions (bound 1.05)",
                trivial_count, microseconds(capturing_per_test), ratio_i, microseconds(per_test));
    all_met &= report(ratio_i <= 1.05);

    constexpr std::size_t sleep_count = 200;
    const auto small_start = best_suite_wall("trivial", sleep_count, {"--exact", "no_such_test"});
    const auto sleep_run = best_suite_wall("sleep", sleep_count, {"--test-threads", "2"}) - small_start;
    const double ideal_sleep_ms = sleep_count * 5.0 / 2.0;
    const double ratio_b = milliseconds(sleep_run) / ideal_sleep_ms;
    std::printf("(b) %zu tests sleeping 5 ms, 2 threads: %.1f ms = %.3f x %.0f ms (bound 1.1; two bare threads "
                "sleeping the same take %.1f ms)",
                sleep_count, milliseconds(sleep_run), ratio_b, ideal_sleep_ms,
                milliseconds(sleeps_from_two_threads(sleep_count)));
    all_met &= report(ratio_b <= 1.1);

    constexpr std::size_t spawn_count = sleep_count;
    // The floor runs in the same program, so that both sides start their children from the same process image.
    const auto bare_spawns = best_suite_wall("bare-spawn", spawn_count, {}) - small_start;
    const auto spawn_run = best_suite_wall("spawn", spawn_count, {"--test-threads", "2"}) - small_start;
    const double ratio_c = milliseconds(spawn_run) / milliseconds(bare_spawns);
    std::printf("(c) %zu tests starting a child with three pipes, 2 threads: %.1f ms = %.3f x %.1f ms from two bare "
                "threads (bound 1.2)",
                spawn_count, milliseconds(spawn_run), ratio_c, milliseconds(bare_spawns));
    all_met &= report(ratio_c <= 1.2);

    // The output of a pass is not shown without --show-output, so none of it is kept.
    constexpr std::size_t print_count = 10000;
    constexpr std::size_t allowance = 4 * 1024 * 1024;
    const std::size_t quiet_peak = run_suite("trivial", print_count, {}).peak_resident_bytes;
    const std::size_t printing_peak = run_suite("print", print_count, {}).peak_resident_bytes;
    std::printf("(d) %zu passing tests printing 1 KiB (%.1f MiB in all): peak %.1f MiB; the same tests printing "
                "nothing peak at %.1f MiB (bound: that + %.0f MiB)",
                print_count, mebibytes(print_count * 1024), mebibytes(printing_peak), mebibytes(quiet_peak),
                mebibytes(allowance));
    all_met &= report(printing_peak <= quiet_peak + allowance);

    // Passing checks against the same comparisons written by hand, which also go on after a failure.
    constexpr std::size_t check_rounds = 50'000'000;
    const auto bare_checks = best_suite_wall("bare-checks", check_rounds, {}) - small_start;
    const auto checks = best_suite_wall("checks", check_rounds, {}) - small_start;
    const double ratio_e = milliseconds(checks) / milliseconds(bare_checks);
    std::printf("(e) %zu rounds of four passing checks: %.1f ms = %.2f x %.1f ms for the same comparisons by hand "
                "(bound 1.75; %.2f ns per check beyond them)",
                check_rounds, milliseconds(checks), ratio_e, milliseconds(bare_checks),
                static_cast<double>((checks - bare_checks).count()) / (4.0 * check_rounds));
    all_met &= report(ratio_e <= 1.75);

    // A failing test's large output, held once: the peak beyond that of the same test printing nothing.
    constexpr std::size_t big_mebibytes = 200;
    constexpr std::size_t big_bytes = big_mebibytes * 1024 * 1024;
    struct Format {
        std::string name;
        std::vector<std::string> arguments;
        Variables variables;
    };
    // The document formats are unstable options.
    const Variables unstable = {{"PROCTOR_UNSTABLE", "1"}};
    const std::vector<Format> formats = {
        {"pretty", {}, {}},
        {"terse", {"--format", "terse"}, {}},
        {"json", {"-Z", "unstable-options", "--format", "json"}, unstable},
        {"junit", {"-Z", "unstable-options", "--format", "junit"}, unstable},
        {"pretty with a JUnit file", {}, {{"PROCTOR_JUNIT_FILE", "/dev/null"}}}};
    for (const auto& [format, arguments, variables] : formats) {
        const ChildCost quiet = run_suite("print-and-fail", 0, arguments, variables);
        const ChildCost printing = run_suite("print-and-fail", big_mebibytes, arguments, variables);
        if (printing.exit_code != 101) {
            std::fprintf(stderr, "warning: print-and-fail (%s) exited with %d\n", format.c_str(), printing.exit_code);
        }
        const std::size_t beyond = printing.peak_resident_bytes > quiet.peak_resident_bytes
                                       ? printing.peak_resident_bytes - quiet.peak_resident_bytes
                                       : 0;
        const double ratio_g = static_cast<double>(beyond) / static_cast<double>(big_bytes);
        std::printf("(g) a failing test printing %zu MiB, %s: peak %.1f MiB = %.1f MiB for the same test printing "
                    "nothing + %.2f x the output (bound 1.1)",
                    big_mebibytes, format.c_str(), mebibytes(printing.peak_resident_bytes),
                    mebibytes(quiet.peak_resident_bytes), ratio_g);
        all_met &= report(ratio_g <= 1.1);
    }

    return all_met ? 0 : 1;
}
