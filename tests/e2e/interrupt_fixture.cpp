// A harness program whose one test registers cleanups and then interrupts its
// own process. Each action appends its word and a line feed to the file that
// INTERRUPT_FIXTURE_FILE names. POSIX raises the signal that
// INTERRUPT_FIXTURE_SIGNAL gives by number; Windows sends Ctrl-C to the
// console the program shares with the test that started it. With
// INTERRUPT_FIXTURE_LAST_ACTION set, one more action is registered last (so it
// runs first): "interrupts_again" interrupts the process a second time and
// then writes its word; "hangs" writes its word and then sleeps for a minute.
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

void note(const std::string& word) {
    std::ofstream(std::getenv("INTERRUPT_FIXTURE_FILE"), std::ios::app | std::ios::binary) << word << "\n";
}

proctor::CleanupOnInterrupt note_on_interrupt(std::string word) {
    return proctor::CleanupOnInterrupt([word] { note(word); });
}

void interrupt_this_process() {
#ifdef _WIN32
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
#else
    std::raise(std::atoi(std::getenv("INTERRUPT_FIXTURE_SIGNAL")));
#endif
}

// The action INTERRUPT_FIXTURE_LAST_ACTION names, if any.
proctor::CleanupOnInterrupt last_action() {
    const char* chosen = std::getenv("INTERRUPT_FIXTURE_LAST_ACTION");
    const std::string name = chosen != nullptr ? chosen : "";
    if (name == "interrupts_again") {
        return proctor::CleanupOnInterrupt([] {
            interrupt_this_process();
#ifdef _WIN32
            // The event is handled on a thread of its own: time for it to arrive.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
#endif
            note("interrupts_again");
        });
    }
    if (name == "hangs") {
        return proctor::CleanupOnInterrupt([] {
            note("hangs");
            std::this_thread::sleep_for(std::chrono::seconds(60));
        });
    }
    return proctor::CleanupOnInterrupt();
}

void passes() {}

// Once the interrupt is taken the process is ending: the test's return is
// never reported, and the end of `third` waits for the end of the process
// (its action runs all the same).
void registers_and_is_interrupted() {
    const proctor::CleanupOnInterrupt first = note_on_interrupt("first");
    proctor::CleanupOnInterrupt second = note_on_interrupt("second");
    const proctor::CleanupOnInterrupt third = note_on_interrupt("third");
    const proctor::CleanupOnInterrupt last = last_action();
    second.cancel();
    interrupt_this_process();
#ifdef _WIN32
    std::this_thread::sleep_for(std::chrono::seconds(60));  // the event is handled on a thread of its own
#endif
}

constexpr std::array entries = {
    proctor::test("passes", &passes),
    proctor::test("registers_and_is_interrupted", &registers_and_is_interrupted),
};

constexpr auto registry = proctor::registry_of(entries);

}  // namespace

int main() { proctor::run_registry(registry); }
