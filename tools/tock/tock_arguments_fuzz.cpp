// Any argument list reaches a decision: parsing never crashes or throws.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "arguments.hpp"
#include "body.hpp"

// The entry point libFuzzer calls with every input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Arguments are separated by NUL bytes, as in a process's argument block.
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back().push_back(static_cast<char>(data[i]));
        }
    }
    const tock::Command command = tock::parse_arguments(arguments);
    if (const auto* request = std::get_if<tock::NewAlarmRequest>(&command)) {
        (void)tock::parse_offset_seconds(request->when);
        if (const auto* words = std::get_if<tock::FromArguments>(&request->body)) {
            const std::string body = tock::join_words(words->words);
            (void)tock::looks_path_mangled(body);
            (void)tock::checked_body(body);
        }
    }
    return 0;
}
