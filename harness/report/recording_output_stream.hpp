#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/output_stream.hpp"

namespace proctor::testing {

// Keeps every write as a piece of its own; can be told to fail from a given write on.
class RecordingOutputStream final : public OutputStream {
public:
    explicit RecordingOutputStream(std::optional<std::size_t> failing_write = std::nullopt)
        : failing_write_(failing_write) {}

    IoStatus write(std::string_view bytes) override {
        if (failing_write_ && writes_.size() >= *failing_write_) return IoError::from_os(28);  // ENOSPC
        writes_.emplace_back(bytes);
        return {};
    }
    IoStatus flush() override { return {}; }

    const std::vector<std::string>& writes() const { return writes_; }
    std::string text() const {
        std::string joined;
        for (const std::string& piece : writes_) joined += piece;
        return joined;
    }

private:
    std::optional<std::size_t> failing_write_;
    std::vector<std::string> writes_;
};

}  // namespace proctor::testing
