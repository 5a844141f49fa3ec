/*
 * Reads the skip exit code variable and checks its range, treating an unset or empty value as no
 * code.
 */
#include "run/skip_exit_code.hpp"

#include <string>

#include <proctor/fail.hpp>

#include "core/environment_names.hpp"
#include "options/parse_number.hpp"
#include "run/variable_file.hpp"

namespace proctor {

std::optional<int> skip_exit_code(const Environment& environment) {
    const std::optional<std::string> value = text_variable(environment, env::skip_exit_code);
    if (!value || value->empty()) return std::nullopt;
    const auto number = parse_unsigned(*value);
    // Zero is rejected along with values above 255, so a returned code is always from 1 to 255.
    if (!number || number.value() == 0 || number.value() > 255) {
        fail(std::string(env::skip_exit_code) + " is `" + *value + "`, should be a whole number from 1 to 255.");
    }
    return static_cast<int>(number.value());
}

}  // namespace proctor
