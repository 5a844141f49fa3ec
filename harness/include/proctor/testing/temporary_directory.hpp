#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace proctor::testing {

// A fresh directory under the system temporary directory, removed with
// everything in it when the object goes away. Throws std::runtime_error when
// no directory can be created.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string text() const { return path_.string(); }
    // The path of `name` inside the directory, as text.
    std::string file(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace proctor::testing
