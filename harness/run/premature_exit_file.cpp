/*
 * Keeps the path of the premature-exit file this process created, so that removal deletes only
 * that file and does nothing after the first time.
 */
#include "run/premature_exit_file.hpp"

#include <optional>
#include <string>

#include "core/environment_names.hpp"
#include "platform/file.hpp"
#include "run/variable_file.hpp"

namespace proctor {
namespace {

// A function-local static, built on first use.
std::optional<std::string>& created_path() {
    static std::optional<std::string> path;
    return path;
}

}  // namespace

void create_premature_exit_file(const Environment& environment) {
    if (auto path = create_variable_file(environment, env::premature_exit_file)) created_path() = std::move(*path);
}

void remove_premature_exit_file() {
    if (!created_path()) return;
    (void)platform::remove_file(*created_path());
    created_path().reset();
}

}  // namespace proctor
