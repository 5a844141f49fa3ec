#pragma once

#include <string>
#include <string_view>

#include "core/io_status.hpp"

namespace proctor {

// A byte destination: standard output, a file, or a buffer in tests.
class OutputStream {
public:
    virtual ~OutputStream() = default;
    virtual IoStatus write(std::string_view bytes) = 0;
    virtual IoStatus flush() = 0;
};

// Collects everything in memory; used by tests and by writers that build a document first.
class StringOutputStream final : public OutputStream {
public:
    IoStatus write(std::string_view bytes) override {
        text_.append(bytes);
        return {};
    }
    IoStatus flush() override { return {}; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace proctor
