/*
 * Tries the two variables in order through create_variable_file, and the create callback stores
 * the created file in opened.
 */
#include "run/open_junit_file.hpp"

#include <optional>
#include <string>

#include "core/environment_names.hpp"
#include "run/variable_file.hpp"

namespace proctor {

std::unique_ptr<JunitFile> open_junit_file(const Environment& environment,
                                           const std::optional<TimeLimits>& time_limits) {
    std::unique_ptr<JunitFile> opened;
    const auto create = [&](const std::string& path) -> IoStatus {
        auto file = JunitFile::create(path, time_limits);
        // On failure the error is handed back as the status and opened stays null.
        if (!file) return std::move(file).error();
        opened = std::move(file).value();
        return std::nullopt;
    };
    for (const std::string_view name : {env::junit_file, env::runner_junit_file}) {
        if (create_variable_file(environment, name, create)) return opened;
    }
    return nullptr;
}

}  // namespace proctor
