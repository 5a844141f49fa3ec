#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// What one run of a program cost.
struct ChildCost {
    std::chrono::nanoseconds wall{0};
    std::size_t peak_resident_bytes = 0;
    int exit_code = -1;  // -1 when it did not exit normally
};

// Runs `program` with `arguments`, its standard output on /dev/null and the
// given variables set on top of this process's environment, and waits for it.
// Inherited PROCTOR_ variables are left out, so the harness runs with its defaults.
ChildCost run_measured(const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::pair<std::string, std::string>>& variables);

}  // namespace bench
