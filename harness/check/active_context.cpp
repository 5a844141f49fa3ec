#include "check/active_context.hpp"

namespace proctor {

void append_active_context(std::string&) {}

}  // namespace proctor
