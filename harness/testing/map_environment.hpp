/*
 * An Environment backed by an ordered map, so tests can choose the exact set of variables a
 * component sees.
 */
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/environment.hpp"

namespace proctor::testing {

// A fixed set of environment variables.
class MapEnvironment final : public Environment {
public:
    MapEnvironment() = default;
    // From a list, a repeated name keeps its first value, as std::map's list constructor does. set
    // overwrites instead.
    MapEnvironment(std::initializer_list<std::pair<const std::string, std::string>> values) : values_(values) {}

    void set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }
    std::optional<std::string> get(std::string_view name) const override {
        // The map compares std::string keys, so the name is copied for the lookup.
        auto found = values_.find(std::string(name));
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }
    // A variable set to the empty string still counts as set.
    bool is_set(std::string_view name) const override { return values_.count(std::string(name)) != 0; }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace proctor::testing
