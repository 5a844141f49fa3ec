#include "run/premature_exit_file.hpp"

#include <optional>
#include <string>

#include <proctor/fail.hpp>

#include "core/environment_names.hpp"
#include "platform/file.hpp"

namespace proctor {
namespace {

std::optional<std::string>& created_path() {
    static std::optional<std::string> path;
    return path;
}

}  // namespace

void create_premature_exit_file(const Environment& environment) {
    const std::string name(env::premature_exit_file);
    const std::optional<std::string> path = environment.get(env::premature_exit_file);
    if (!path) {
        if (environment.is_set(env::premature_exit_file)) fail(name + " is not valid text.");
        return;
    }
    if (path->empty()) return;
    const IoResult<int> file = platform::open_file_for_writing(*path);
    if (!file) fail(name + " is `" + *path + "`, which cannot be created: " + file.error().description);
    platform::close_file(file.value());
    created_path() = *path;
}

void remove_premature_exit_file() {
    if (!created_path()) return;
    (void)platform::remove_file(*created_path());
    created_path().reset();
}

}  // namespace proctor
