#include "run/open_junit_file.hpp"

#include <optional>
#include <string>

#include <proctor/fail.hpp>

#include "core/environment_names.hpp"

namespace proctor {

std::unique_ptr<JunitFile> open_junit_file(const Environment& environment) {
    for (const std::string_view name : {env::junit_file, env::runner_junit_file}) {
        if (!environment.is_set(name)) continue;
        const std::optional<std::string> path = environment.get(name);
        if (!path) fail(std::string(name) + " is not valid text.");
        if (path->empty()) continue;
        auto file = JunitFile::create(*path);
        if (!file) fail(std::string(name) + " is `" + *path + "`, which cannot be created: " + file.error().description);
        return std::move(file.value());
    }
    return nullptr;
}

}  // namespace proctor
