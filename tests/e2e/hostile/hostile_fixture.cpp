// A harness program of hostile tests: tests that end the process (a segfault,
// abort(), a stack overflow on a test's thread or on a plain std::thread,
// exit(), quick_exit(), _exit(), exit() from a helper thread, exit() and the
// end of its thread in a benchmark on the coordinating thread), tests that
// write around the capture (printf, write(1, ...), a child process that
// inherits standard output, a thread of its own, a spawn_thread thread after
// its test ended), a test that leaves std::cout failed, a test whose forked
// child calls exit(), tests that play with descriptor 1 (point it at a file
// until the next test puts it back; close it and open a file in its place),
// a test that looks at the SIGPIPE disposition its children get, and one
// that changes the working directory. The end-to-end tests pick one or two at
// a time by name.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include <io.h>
#else
#include <csignal>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <proctor/proctor.hpp>

namespace {

void a_plain_failure() { proctor::fail("a plain failure"); }

void aborts() {
    std::cout << "printed before abort\n";
    std::abort();
}

void bench_exits(proctor::BenchTimer&) {
    std::cout << "printed by the benchmark\n";
    std::exit(0);
}

// Ends the coordinating thread, which measures benchmarks: by ExitThread on
// Windows, which ends it without unwinding, elsewhere by pthread_exit.
void bench_ends_its_thread(proctor::BenchTimer&) {
    std::cout << "printed by the benchmark\n";
#ifdef _WIN32
    ExitThread(0);
#else
    pthread_exit(nullptr);
#endif
}

void breaks_cout() {
    const char* volatile nothing = nullptr;
    std::cout << nothing;
}

// Leaves the process in the parent of the directory it ran in.
void changes_directory() { std::filesystem::current_path(".."); }

// A shell that sends itself SIGPIPE ends by it, unless it was started with the
// signal ignored (outside a harness it never is).
void child_sees_the_default_sigpipe() {
#ifndef _WIN32
    const int status = std::system("kill -PIPE $$");
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGPIPE) {
        proctor::fail("a shell started by the test survived SIGPIPE: system() gave " + std::to_string(status));
    }
#endif
}

#ifdef _WIN32
int duplicate_descriptor(int fd) { return _dup(fd); }
int duplicate_onto(int fd, int onto) { return _dup2(fd, onto); }
int close_descriptor(int fd) { return _close(fd); }
int descriptor_of(std::FILE* file) { return _fileno(file); }
#else
int duplicate_descriptor(int fd) { return dup(fd); }
int duplicate_onto(int fd, int onto) { return dup2(fd, onto); }
int close_descriptor(int fd) { return close(fd); }
int descriptor_of(std::FILE* file) { return fileno(file); }
#endif

// Descriptor 1 closed, the next file opened takes its number; the file is
// closed again, and descriptor 1 with it, for the rest of the run.
void closes_stdout_and_opens_a_file() {
    std::fflush(stdout);
    close_descriptor(1);
    std::FILE* const file = std::tmpfile();
    if (file == nullptr) proctor::fail("no temporary file");
    std::fputs("written to the file\n", file);
    std::fclose(file);
}

void exits_from_a_spawned_thread() {
    std::cout << "printed before the helper exits\n";
    proctor::spawn_thread([] { std::exit(0); }).join();
}

void exits_zero() {
    std::cout << "printed before exit\n";
    std::exit(0);
}


// Never returns: the depth is compared with a value the compiler cannot see.
volatile int stop_depth = -1;
int recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == stop_depth) return frame[0];
    return recurse(depth + 1) + frame[0];
}

// A child forked by a test ends with its own status, and leaves the run's report alone.
void forks_a_child_that_exits() {
#ifndef _WIN32
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) std::exit(3);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) proctor::fail("no child to wait for");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) proctor::fail("the child did not end with its own status");
#endif
}

void overflows_the_stack() {
    std::cout << "printed before the overflow\n";
    std::cout << recurse(0);
}

// On a thread the harness did not start, which has no alternate signal stack.
void overflows_the_stack_on_a_plain_thread() {
    std::cout << "printed before the overflow\n";
    std::thread([] { std::cout << recurse(0); }).join();
}

std::atomic<bool> partner_running{false};

// Runs until the process ends, so that it is running when its partner crashes.
void partner_sleeps() {
    std::cout << "printed by the partner\n";
    partner_running = true;
    std::this_thread::sleep_for(std::chrono::seconds(30));
}

void passes() {}

void prints_after_cout_broke() { std::cout << "printed after a broken stream\n"; }

void prints_around_capture() {
    std::cout << "captured line\n";
    std::printf("stray printf\n");
    std::fflush(stdout);
#ifdef _WIN32
    (void)_write(1, "stray write\n", 12);
#else
    (void)write(1, "stray write\n", 12);
#endif
    (void)std::system("echo stray child");
    std::thread([] { std::cout << "stray thread\n"; }).join();
}

void quick_exits_zero() {
    std::cout << "printed before quick_exit\n";
#if defined(_WIN32) && !defined(_UCRT)
    std::abort();  // never run: MinGW-w64's msvcrt runtime has no quick_exit
#else
    ::quick_exit(0);
#endif
}

// Writes into the first page, which is never mapped. Not through a null
// pointer, so that a sanitizer's null check lets the fault happen.
void segfaults() {
    std::cout << "printed before the crash\n";
    volatile int* volatile nowhere = reinterpret_cast<volatile int*>(std::uintptr_t{64});
    *nowhere = 1;
}

void segfaults_beside_partner() {
    for (int waited = 0; !partner_running && waited < 10'000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    segfaults();
}

std::atomic<bool> late_printer_may_print{false};
std::atomic<bool> late_printer_done{false};

// Its thread prints after the test has ended, once waits_for_the_late_printer lets it.
void spawns_a_late_printer() {
    proctor::spawn_thread([] {
        while (!late_printer_may_print) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int line = 1; line <= 20; ++line) std::cout << "late line " << line << "\n";
        late_printer_done = true;
    }).detach();
}

// Descriptor 1 points at a file of this test's from here until the next test
// (stdout_restored_by_the_next) puts it back, as a test does that captures
// its own printf output: nothing but what the test wrote may reach the file.
std::FILE* redirected_output = nullptr;
int saved_stdout = -1;

void stdout_redirected_by_one_test() {
    std::fflush(stdout);
    redirected_output = std::tmpfile();
    if (redirected_output == nullptr) proctor::fail("no temporary file");
    saved_stdout = duplicate_descriptor(1);
    duplicate_onto(descriptor_of(redirected_output), 1);
    std::printf("written by the test\n");
    std::fflush(stdout);
}

void stdout_restored_by_the_next() {
    if (redirected_output == nullptr) proctor::fail("runs right after stdout_redirected_by_one_test, on one thread");
    std::fflush(stdout);
    duplicate_onto(saved_stdout, 1);
    close_descriptor(saved_stdout);
    std::rewind(redirected_output);
    std::string contents;
    char buffer[256];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, redirected_output)) > 0;) contents.append(buffer, got);
    std::fclose(redirected_output);
    if (contents != "written by the test\n") proctor::fail("the redirected descriptor received: " + contents);
}

void underscore_exits_zero() {
    std::cout << "printed before _exit\n";
    std::_Exit(0);
}

void waits_for_the_late_printer() {
    late_printer_may_print = true;
    for (int waited = 0; !late_printer_done && waited < 10'000; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!late_printer_done) proctor::fail("the late printer did not finish");
}

using proctor::bench;
using proctor::test;

constexpr std::array entries = {
    test("a_plain_failure", &a_plain_failure),
    test("aborts", &aborts),
    bench("bench_ends_its_thread", &bench_ends_its_thread),
    bench("bench_exits", &bench_exits),
    test("breaks_cout", &breaks_cout),
    test("changes_directory", &changes_directory),
    test("child_sees_the_default_sigpipe", &child_sees_the_default_sigpipe),
    test("closes_stdout_and_opens_a_file", &closes_stdout_and_opens_a_file),
    test("exits_from_a_spawned_thread", &exits_from_a_spawned_thread),
    test("exits_zero", &exits_zero),
    test("forks_a_child_that_exits", &forks_a_child_that_exits),
    test("overflows_the_stack", &overflows_the_stack),
    test("overflows_the_stack_on_a_plain_thread", &overflows_the_stack_on_a_plain_thread),
    test("partner_sleeps", &partner_sleeps),
    test("passes", &passes),
    test("prints_after_cout_broke", &prints_after_cout_broke),
    test("prints_around_capture", &prints_around_capture),
    test("quick_exits_zero", &quick_exits_zero),
    test("segfaults", &segfaults),
    test("segfaults_beside_partner", &segfaults_beside_partner),
    test("spawns_a_late_printer", &spawns_a_late_printer),
    test("stdout_redirected_by_one_test", &stdout_redirected_by_one_test),
    test("stdout_restored_by_the_next", &stdout_restored_by_the_next),
    test("underscore_exits_zero", &underscore_exits_zero),
    test("waits_for_the_late_printer", &waits_for_the_late_printer),
};

constexpr auto registry = proctor::registry_of(entries);

}  // namespace

int main() { proctor::run_registry(registry); }
