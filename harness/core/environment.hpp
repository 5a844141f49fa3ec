#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace proctor {

// Read access to environment variables. A value that is not valid text
// (not UTF-8) reads as unset through get(); is_set() still sees it.
class Environment {
public:
    virtual ~Environment() = default;
    virtual std::optional<std::string> get(std::string_view name) const = 0;
    virtual bool is_set(std::string_view name) const = 0;
};

// A fixed set of variables, for tests and for callers that build their own.
class MapEnvironment final : public Environment {
public:
    MapEnvironment() = default;
    MapEnvironment(std::initializer_list<std::pair<const std::string, std::string>> values) : values_(values) {}

    void set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }
    std::optional<std::string> get(std::string_view name) const override {
        auto found = values_.find(std::string(name));
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }
    bool is_set(std::string_view name) const override { return values_.count(std::string(name)) != 0; }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace proctor
