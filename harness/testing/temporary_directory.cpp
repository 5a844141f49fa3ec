/*
 * Creates a uniquely named folder under the system temp directory. The folder is removed with
 * everything in it when the object goes away.
 */
#include <proctor/testing/temporary_directory.hpp>

#include <random>
#include <stdexcept>

namespace proctor::testing {

namespace fs = std::filesystem;

TemporaryDirectory::TemporaryDirectory() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = fs::temp_directory_path() / ("proctor-test-" + std::to_string(random()));
        // create_directory answers false when the name already exists, so a clash draws a new
        // random name. After 100 clashes, construction throws.
        if (fs::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TemporaryDirectory::~TemporaryDirectory() {
    // Removal errors are dropped so that the destructor never throws.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace proctor::testing
