/*
 * Starts a program through posix_spawn with its standard output on /dev/null and an environment
 * built from this process's own, less any PROCTOR_ entries, plus the given pairs. It then waits
 * for it with wait4 and reports wall time, peak resident size and exit code.
 */
#include "bench/measured_child.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace bench {

ChildCost run_measured(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::pair<std::string, std::string>>& variables) {
    std::vector<std::string> environment_texts;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // rfind at position 0 matches only a prefix, so a name that merely contains PROCTOR_
        // further in is kept.
        if (std::string_view(*entry).rfind("PROCTOR_", 0) != 0) environment_texts.emplace_back(*entry);
    }
    for (const auto& [name, value] : variables) environment_texts.push_back(name + "=" + value);
    std::vector<char*> environment;
    // These pointers point into environment_texts, which gets no more entries after this, so they
    // stay valid through the spawn.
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

    // The clock starts before posix_spawn, so the wall time includes creating the process.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) throw std::runtime_error("cannot start " + program);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ChildCost cost;
    cost.wall = std::chrono::steady_clock::now() - start;
    cost.peak_resident_bytes = static_cast<std::size_t>(usage.ru_maxrss) * 1024;  // Linux reports KiB
    // A child ended by a signal reports -1.
    cost.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return cost;
}

}  // namespace bench
