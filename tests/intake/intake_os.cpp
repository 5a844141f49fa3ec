#include "intake/intake_os.hpp"

#include <algorithm>

namespace intake {

// The parts of host.hpp that are the same on every platform.

void set_environment_entry(EnvironmentEntries& environment, std::string_view name, std::string_view value) {
    const auto same = std::find_if(environment.begin(), environment.end(),
                                   [name](const auto& entry) { return same_environment_name(entry.first, name); });
    if (same != environment.end()) {
        same->second = value;
    } else {
        environment.emplace_back(name, value);
    }
}

}  // namespace intake
