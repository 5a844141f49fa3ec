#pragma once

#include <optional>
#include <string_view>

namespace proctor {

// Why a test's name cannot be handed back to the program exactly, or nothing
// when it can. A test is selected on a command line by its name
// (`--exact -- NAME`, as CTest runs each test proctor_discover_tests finds),
// and the listing that names it is UTF-8 text: a NUL byte ends a command-line
// argument, and bytes that are not valid UTF-8 reach the listing only as
// U+FFFD. Every other character, control characters included, goes through
// the listing, CMake and CTest unchanged. The answer completes "the name ...":
// "holds a NUL byte", "is not valid UTF-8".
std::optional<std::string_view> name_fault(std::string_view name);

}  // namespace proctor
