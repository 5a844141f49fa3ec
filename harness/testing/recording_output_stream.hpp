#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/output_stream.hpp"

namespace proctor::testing {

// An output stream in memory that keeps every write as a piece of its own.
// Given `failing_write`, it accepts that many writes and answers every later
// one with `error` (by default a full disk).
class RecordingOutputStream final : public OutputStream {
public:
    explicit RecordingOutputStream(std::optional<std::size_t> failing_write = std::nullopt,
                                   IoError error = IoError::from_os(28))
        : failing_write_(failing_write), error_(std::move(error)) {}

    IoStatus write(std::string_view bytes) override {
        if (failing_write_ && writes_.size() >= *failing_write_) return error_;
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
    IoError error_;
    std::vector<std::string> writes_;
};

}  // namespace proctor::testing
