/*
 * Reads environment variables as text and turns one of them into a file. create_variable_file gets
 * the value through text_variable, makes it absolute and hands that path to a creation callback,
 * which is create_empty_file by default. Text that is not valid, or a creation error, ends the run
 * through fail at the caller's location.
 */
#include "run/variable_file.hpp"

#include <proctor/fail.hpp>

#include "platform/file.hpp"

namespace proctor {

std::optional<std::string> text_variable(const Environment& environment, std::string_view name,
                                         SourceLocation where) {
    std::optional<std::string> value = environment.get(name);
    // get alone cannot tell an unset variable from an unreadable one. A missing value while is_set
    // is true means the variable exists but does not hold valid text.
    if (!value && environment.is_set(name)) fail(std::string(name) + " is not valid text.", where);
    return value;
}

IoStatus create_empty_file(const std::string& path) {
    const IoResult<int> file = platform::open_file_for_writing(path);
    if (!file) return file.error();
    platform::close_file(file.value());
    return std::nullopt;
}

std::optional<std::string> create_variable_file(const Environment& environment, std::string_view name,
                                                const std::function<IoStatus(const std::string& path)>& create,
                                                SourceLocation where) {
    const std::optional<std::string> value = text_variable(environment, name, where);
    if (!value || value->empty()) return std::nullopt;
    std::string path = platform::absolute_path(*value);
    if (const IoStatus error = create(path)) {
        fail(std::string(name) + " is `" + *value + "`, which cannot be created: " + error->description, where);
    }
    return path;
}

}  // namespace proctor
