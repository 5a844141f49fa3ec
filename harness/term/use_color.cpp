#include "term/use_color.hpp"

namespace proctor {
namespace {

// NO_COLOR turns colour off when set to anything but the empty text; a value
// that is not valid text is not empty either.
bool no_color_requested(const Environment& environment) {
    if (!environment.is_set("NO_COLOR")) return false;
    const auto value = environment.get("NO_COLOR");
    return !value || !value->empty();
}

}  // namespace

bool use_color(const RunOptions& options, bool stdout_is_terminal, const Environment& environment) {
    switch (options.color) {
    case ColorMode::always: return true;
    case ColorMode::never: return false;
    case ColorMode::automatic: break;
    }
    return !options.no_capture && stdout_is_terminal && !no_color_requested(environment);
}

}  // namespace proctor
