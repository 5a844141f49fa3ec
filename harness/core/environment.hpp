#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace proctor {

// Read access to environment variables. A value that is not valid text
// (not UTF-8) reads as unset through get(); is_set() still sees it.
class Environment {
public:
    virtual ~Environment() = default;
    virtual std::optional<std::string> get(std::string_view name) const = 0;
    virtual bool is_set(std::string_view name) const = 0;
};

}  // namespace proctor
