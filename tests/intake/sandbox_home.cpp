#include "intake/sandbox_home.hpp"

#include <chrono>
#include <exception>
#include <iostream>
#include <mutex>
#include <string_view>
#include <vector>

#include <proctor_shared/path_text.hpp>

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

// Removes the entry at `path` with everything below it, going on past entries
// that stay; those are added to `stays`. A directory is not tried when
// something in it stays: its own error would only say that it is not empty.
bool remove_tree(const std::filesystem::path& path, std::vector<SystemError>& stays) {
    const SystemResult<bool> directory = make_removable(path);
    if (!directory) {
        if (directory.error().kind == SystemError::Kind::not_found) return true;
        stays.push_back(directory.error());
        return false;
    }
    if (directory.value()) {
        std::vector<std::filesystem::path> entries;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(path, error), end; !error && entry != end;
             entry.increment(error)) {
            entries.push_back(entry->path());
        }
        if (error) {
            stays.push_back(SystemError::from_error_code(error, path));
            return false;
        }
        bool emptied = true;
        for (const std::filesystem::path& entry : entries) emptied = remove_tree(entry, stays) && emptied;
        if (!emptied) return false;
    }
    const SystemStatus removal = remove_entry(path);
    if (!removal || removal->kind == SystemError::Kind::not_found) return true;
    stays.push_back(*removal);
    return false;
}

std::string stay_line(const SystemError& stay) {
    std::string line = "warning: cannot remove " + debug_quoted(proctor::path_to_utf8(stay.path.value_or(""))) +
                       " from the sandbox: " + stay.message;
    if (stay.os_code) line += " (os error " + std::to_string(*stay.os_code) + ")";
    return line + "\n";
}

// Removes the sandbox at `path` and names on standard error each entry that stays.
bool remove_sandbox(const std::filesystem::path& path) {
    std::vector<SystemError> stays;
    const bool removed = remove_tree(path, stays);
    for (const SystemError& stay : stays) std::cerr << stay_line(stay);
    return removed;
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
    InterruptCleanup<std::filesystem::path> removal_on_interrupt(
        [](const std::filesystem::path& path) { (void)remove_sandbox(path); });
    for (std::uint32_t attempt = 0; attempt < max_attempts; ++attempt) {
        std::filesystem::path candidate = base / names.name_for_attempt(attempt);
        const SystemStatus status = create_private_directory(candidate);
        if (!status) {
            removal_on_interrupt.publish(candidate);
            return SandboxHome(std::move(candidate), std::move(removal_on_interrupt));
        }
        const bool taken = status->kind == SystemError::Kind::already_exists ||
                           status->kind == SystemError::Kind::address_in_use;
        if (!taken) return *status;
    }
    return SystemError{SystemError::Kind::already_exists, std::nullopt, "too many temporary files exist", base};
}

bool SandboxHome::remove() {
    if (path_.empty() || removed_) return true;
    // An interrupt's removal and this one never work on the tree at the same
    // time, and an interrupt during this one waits for it.
    // Later calls try again what is left.
    bool tried = false;
    removal_on_interrupt_.release([&](const std::filesystem::path& path) {
        removed_ = remove_sandbox(path);
        tried = true;
    });
    if (!tried) removed_ = remove_sandbox(path_);
    return removed_;
}

// Only running out of memory can throw here, and then there is nothing left to tell it with.
SandboxHome::~SandboxHome() {
    try {
        (void)remove();
    } catch (const std::exception&) {
    }
}

}  // namespace intake
