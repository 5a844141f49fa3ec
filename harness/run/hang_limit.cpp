/*
 * Turns the hang-timeout environment variable into a limit in whole seconds, or no limit when it
 * is unset or empty.
 */
#include "run/hang_limit.hpp"

#include <string>

#include <proctor/fail.hpp>

#include "core/environment_names.hpp"
#include "options/parse_number.hpp"
#include "run/variable_file.hpp"

namespace proctor {

std::optional<std::chrono::seconds> hang_limit(const Environment& environment) {
    const std::optional<std::string> value = text_variable(environment, env::hang_timeout);
    if (!value || value->empty()) return std::nullopt;
    const auto number = parse_unsigned(*value);
    // Unparsed text, zero or anything above longest_hang_limit reaches fail, which the test sees
    // as a thrown TestFailure. So the conversion below only ever gets a value from 1 to 1000000.
    if (!number || number.value() == 0 || number.value() > static_cast<std::uint64_t>(longest_hang_limit.count())) {
        fail(std::string(env::hang_timeout) + " is `" + *value + "`, should be a whole number of seconds from 1 to " +
             std::to_string(longest_hang_limit.count()) + ".");
    }
    return std::chrono::seconds(static_cast<std::chrono::seconds::rep>(number.value()));
}

}  // namespace proctor
