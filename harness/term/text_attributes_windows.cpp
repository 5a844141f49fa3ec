#include "term/text_attributes.hpp"

#include <windows.h>

namespace proctor {
namespace {

// Both calls fail with "invalid handle" when standard output is not a console
// (redirected to a file or a pipe): colours then stay as they are.
class WindowsConsole final : public TextAttributes {
public:
    std::optional<AttributeBits> attributes() const override {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(output_, &info)) return std::nullopt;
        return static_cast<AttributeBits>(info.wAttributes & 0xFF);
    }
    bool set_attributes(AttributeBits attributes) override {
        return SetConsoleTextAttribute(output_, attributes) != 0;
    }

private:
    HANDLE output_ = GetStdHandle(STD_OUTPUT_HANDLE);
};

}  // namespace

std::unique_ptr<TextAttributes> open_stdout_text_attributes() { return std::make_unique<WindowsConsole>(); }

}  // namespace proctor
