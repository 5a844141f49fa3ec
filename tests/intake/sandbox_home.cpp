#include "intake/sandbox_home.hpp"

#include <chrono>
#include <mutex>
#include <string_view>

#include "intake/intake_os.hpp"

namespace intake {
namespace {

constexpr std::string_view name_prefix = ".tmp";
constexpr std::string_view name_characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t random_characters = 6;
constexpr std::uint32_t reseed_before_attempt = 3;

// Seeds every RandomSandboxNames; itself seeded once from the OS random source
// (or, should that fail, the clock).
std::uint64_t next_source_seed() {
    static std::mutex lock;
    static std::mt19937_64 process_generator(os_random_u64().value_or(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
    std::lock_guard guard(lock);
    return process_generator();
}

}  // namespace

RandomSandboxNames::RandomSandboxNames() : generator_(next_source_seed()) {}

std::string RandomSandboxNames::name_for_attempt(std::uint32_t attempt) {
    if (attempt == reseed_before_attempt) {
        if (const auto seed = os_random_u64()) generator_.seed(*seed);
    }
    std::uniform_int_distribution<std::size_t> pick(0, name_characters.size() - 1);
    std::string name(name_prefix);
    for (std::size_t i = 0; i < random_characters; ++i) name.push_back(name_characters[pick(generator_)]);
    return name;
}

SystemResult<SandboxHome> SandboxHome::create() {
    std::filesystem::path base = system_temporary_directory();
    if (!base.is_absolute()) {
        std::error_code error;
        const std::filesystem::path current = std::filesystem::current_path(error);
        if (error) return SystemError::from_error_code(error);
        base = current / base;
    }
    RandomSandboxNames names;
    return create_in(base, names);
}

SystemResult<SandboxHome> SandboxHome::create_in(const std::filesystem::path& base, SandboxNameSource& names) {
    for (std::uint32_t attempt = 0; attempt < max_attempts; ++attempt) {
        std::filesystem::path candidate = base / names.name_for_attempt(attempt);
        const SystemStatus status = create_private_directory(candidate);
        if (!status) return SandboxHome(std::move(candidate));
        const bool taken = status->kind == SystemError::Kind::already_exists ||
                           status->kind == SystemError::Kind::address_in_use;
        if (!taken) return *status;
    }
    return SystemError{SystemError::Kind::already_exists, std::nullopt, "too many temporary files exist", base};
}

SandboxHome::~SandboxHome() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace intake
