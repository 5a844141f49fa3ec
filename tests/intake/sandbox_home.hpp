#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "intake/interrupt_cleanup.hpp"
#include "intake/system_error.hpp"

namespace intake {

// Draws the directory names a sandbox tries, one per attempt.
class SandboxNameSource {
public:
    virtual ~SandboxNameSource() = default;
    virtual std::string name_for_attempt(std::uint32_t attempt) = 0;
};

// ".tmp" and six characters drawn uniformly from A-Z, a-z and 0-9. Each source
// starts from a seed drawn from a process-wide generator and is reseeded from
// the operating system's random source just before attempt 3, so that a run
// of collisions (say, another process drawing the same sequence) breaks off.
class RandomSandboxNames final : public SandboxNameSource {
public:
    RandomSandboxNames();
    std::string name_for_attempt(std::uint32_t attempt) override;

private:
    std::mt19937_64 generator_;
};

// A fresh private temporary directory that is removed, with everything in
// it, when the SandboxHome is destroyed (also while a test's failure stop
// unwinds), or when the process is interrupted while it exists; see remove().
class SandboxHome {
public:
    static constexpr std::uint32_t max_attempts = 65536;

    // A new directory in the system temporary directory.
    static SystemResult<SandboxHome> create();

    // A new directory in `base`, trying the names `names` draws. A name that
    // exists already is skipped; any other error ends the search.
    static SystemResult<SandboxHome> create_in(const std::filesystem::path& base, SandboxNameSource& names);

    SandboxHome(SandboxHome&& other) noexcept
        : path_(std::move(other.path_)),
          removed_(other.removed_),
          removal_on_interrupt_(std::move(other.removal_on_interrupt_)) {
        other.path_.clear();
    }
    SandboxHome& operator=(SandboxHome&&) = delete;
    SandboxHome(const SandboxHome&) = delete;
    ~SandboxHome();

    // Absolute, native separators, no trailing separator.
    const std::filesystem::path& path() const { return path_; }

    // Removes the directory with everything in it. Directories in the way are
    // made listable, enterable and changeable by their owner (read-only
    // attributes cleared on Windows), and an entry that cannot be removed does
    // not stop the others. Each entry that stays is named on standard error in
    // one line with the system's reason (a directory that stays only because
    // something in it stays is not named again). Returns whether the directory
    // is gone. Safe to call again: once the directory is gone it does nothing,
    // otherwise it tries again what is left. Not for two threads at once.
    // From the first call on, an interrupt no longer removes the directory.
    bool remove();

private:
    SandboxHome(std::filesystem::path path, InterruptCleanup<std::filesystem::path> removal_on_interrupt)
        : path_(std::move(path)), removal_on_interrupt_(std::move(removal_on_interrupt)) {}
    std::filesystem::path path_;
    bool removed_ = false;
    InterruptCleanup<std::filesystem::path> removal_on_interrupt_;
};

}  // namespace intake
