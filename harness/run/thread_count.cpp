/*
 * Chooses how many tests run at once and how large a worker's stack is. The thread count comes
 * from the option, else the thread-count variable, else the processor count. The stack size is
 * read from the process environment once and cached.
 */
#include "run/thread_count.hpp"

#include "core/environment_names.hpp"
#include "options/parse_number.hpp"
#include "platform/process.hpp"
#include "run/failure_report.hpp"

namespace proctor {

std::size_t choose_thread_count(const RunOptions& options, const Environment& environment,
                                std::size_t processor_count) {
    // With the option given, the environment is not consulted at all.
    if (options.test_threads) return static_cast<std::size_t>(*options.test_threads);
    if (const auto value = environment.get(env::test_threads)) {
        const auto count = parse_unsigned(*value);
        // Zero parses, so it is rejected alongside unparsable text with one message.
        if (!count || count.value() == 0) {
            fail(std::string(env::test_threads) + " is `" + *value + "`, should be a positive integer.");
        }
        return static_cast<std::size_t>(count.value());
    }
    // A processor count of 0 becomes 1, so at least one test runs at a time.
    return processor_count == 0 ? 1 : processor_count;
}

std::size_t stack_size_from(const Environment& environment) {
    constexpr std::size_t default_stack_size = 2 * 1024 * 1024;
    const auto value = environment.get(env::min_stack);
    if (!value) return default_stack_size;
    const auto bytes = parse_unsigned(*value);
    // Unlike the thread count, a bad value here does not stop: "8M" falls back to 2097152.
    return bytes ? static_cast<std::size_t>(bytes.value()) : default_stack_size;
}

std::size_t worker_stack_size() {
    // A function-local static: the first call reads the variable, and later changes to it are not
    // seen.
    static const std::size_t size = stack_size_from(platform::ProcessEnvironment{});
    return size;
}

}  // namespace proctor
