#pragma once

#include <filesystem>
#include <system_error>

namespace proctor::testing {

// For tests: makes a directory this process's current directory, and puts the
// previous one back when destroyed (also when a failed assertion returns early).
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::filesystem::path& directory)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    // A previous directory that is gone by now is left: a destructor must not throw.
    ~ScopedCurrentDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace proctor::testing
