#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace intake {

// The command line of a Windows child process: the program in double quotes,
// then each argument, quoted when it is empty or holds a space or a tab, so
// that the C runtime's parsing in the child gives back every argument whole
// and unchanged. Nothing when the program holds a double quote or any text
// holds a NUL character: those cannot be passed.
std::optional<std::string> windows_command_line(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace intake
