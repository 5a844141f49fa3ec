#include "term/text_attributes.hpp"

namespace proctor {
namespace {

class PosixConsole final : public Console {
public:
    std::optional<ConsoleAttributes> attributes() const override { return std::nullopt; }
    bool set_attributes(ConsoleAttributes) override { return false; }
};

}  // namespace

std::unique_ptr<Console> open_stdout_console() { return std::make_unique<PosixConsole>(); }

}  // namespace proctor
