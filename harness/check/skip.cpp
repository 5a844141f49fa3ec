/*
 * Skipping is a throw: skip_with_reason raises TestSkipped carrying the given reason.
 */
#include <proctor/skip.hpp>

namespace proctor::detail {

void skip_with_reason(std::string reason) { throw TestSkipped(std::move(reason)); }

}  // namespace proctor::detail
