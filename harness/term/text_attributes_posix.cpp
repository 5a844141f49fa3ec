/*
 * Gives POSIX builds a console whose attributes can never be read or set, so colour there comes
 * only from terminal descriptions.
 */
#include "term/text_attributes.hpp"

namespace proctor {
namespace {

class PosixConsole final : public TextAttributes {
public:
    std::optional<AttributeBits> attributes() const override { return std::nullopt; }
    bool set_attributes(AttributeBits) override { return false; }
};

}  // namespace

std::unique_ptr<TextAttributes> open_stdout_text_attributes() { return std::make_unique<PosixConsole>(); }

}  // namespace proctor
