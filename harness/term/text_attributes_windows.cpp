#include "term/text_attributes.hpp"

#include <windows.h>

namespace proctor {
namespace {

// Both calls fail with "invalid handle" when standard output is not a console
// (redirected to a file or a pipe): colours then stay as they are.
class WindowsConsole final : public Console {
public:
    std::optional<ConsoleAttributes> attributes() const override {
        CONSOLE_SCREEN_BUFFER_INFO info;
        if (!GetConsoleScreenBufferInfo(output_, &info)) return std::nullopt;
        return static_cast<ConsoleAttributes>(info.wAttributes & 0xFF);
    }
    bool set_attributes(ConsoleAttributes attributes) override {
        return SetConsoleTextAttribute(output_, attributes) != 0;
    }

private:
    HANDLE output_ = GetStdHandle(STD_OUTPUT_HANDLE);
};

}  // namespace

std::unique_ptr<Console> open_stdout_console() { return std::make_unique<WindowsConsole>(); }

}  // namespace proctor
