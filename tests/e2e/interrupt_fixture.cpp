// A harness program whose one test registers cleanups and then interrupts its
// own process. Each action appends its word and a line feed to the file that
// INTERRUPT_FIXTURE_FILE names. POSIX raises the signal that
// INTERRUPT_FIXTURE_SIGNAL gives by number; Windows sends Ctrl-C to the
// console the program shares with the test that started it.
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

#include <proctor/proctor.hpp>

namespace {

proctor::CleanupOnInterrupt note_on_interrupt(std::string word) {
    return proctor::CleanupOnInterrupt([word] {
        std::ofstream(std::getenv("INTERRUPT_FIXTURE_FILE"), std::ios::app | std::ios::binary) << word << "\n";
    });
}

void passes() {}

// Once the interrupt is taken the process is ending: the test's return is
// never reported, and the end of `third` waits for the end of the process
// (its action runs all the same).
void registers_and_is_interrupted() {
    const proctor::CleanupOnInterrupt first = note_on_interrupt("first");
    proctor::CleanupOnInterrupt second = note_on_interrupt("second");
    const proctor::CleanupOnInterrupt third = note_on_interrupt("third");
    second.cancel();
#ifdef _WIN32
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    std::this_thread::sleep_for(std::chrono::seconds(60));  // the event is handled on a thread of its own
#else
    std::raise(std::atoi(std::getenv("INTERRUPT_FIXTURE_SIGNAL")));
#endif
}

constexpr std::array entries = {
    proctor::test("passes", &passes),
    proctor::test("registers_and_is_interrupted", &registers_and_is_interrupted),
};

constexpr auto registry = proctor::registry_of(entries);

}  // namespace

int main() { proctor::run_registry(registry); }
