// Feeds arbitrary argument lists and environment values to the command-line
// parser. Input layout: one byte whose bits say which harness variables are
// set, then '\0'-separated pieces: first the values of the set variables, in
// the order below, then the arguments (the first is the program path).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/environment_names.hpp"
#include "options/parse_command_line.hpp"
#include "testing/map_environment.hpp"
#include "testing/recording_output_stream.hpp"

namespace {

constexpr std::string_view variables[] = {
    proctor::env::unstable_features, proctor::env::no_capture, proctor::env::shuffle,
    proctor::env::shuffle_seed,      proctor::env::time_unit,  proctor::env::time_integration,
    proctor::env::time_doc,
};

std::vector<std::string> split_pieces(std::string_view bytes) {
    std::vector<std::string> pieces;
    while (true) {
        const std::size_t end = bytes.find('\0');
        pieces.emplace_back(bytes.substr(0, end));
        if (end == std::string_view::npos) return pieces;
        bytes.remove_prefix(end + 1);
    }
}

// A failed expectation is a crash the fuzzer reports.
void expect(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

// The entry point libFuzzer calls with every input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned set_variables = data[0];
    std::vector<std::string> pieces =
        split_pieces(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    proctor::testing::MapEnvironment environment;
    std::size_t next = 0;
    for (std::size_t i = 0; i < std::size(variables); ++i) {
        if ((set_variables & (1u << i)) == 0 || next == pieces.size()) continue;
        environment.set(std::string(variables[i]), pieces[next++]);
    }
    const std::vector<std::string> arguments(pieces.begin() + static_cast<std::ptrdiff_t>(next), pieces.end());

    proctor::testing::RecordingOutputStream standard_output;
    proctor::testing::RecordingOutputStream standard_error;
    const proctor::ParseResult result =
        proctor::parse_command_line(arguments, environment, standard_output, standard_error);

    // Help is the only output of a help request, the warning the only output
    // of a parse that succeeds, and nothing is written before an error.
    if (std::holds_alternative<proctor::HelpShown>(result)) {
        expect(standard_output.text().starts_with("Usage: ") && standard_error.text().empty());
    } else if (const auto* options = std::get_if<proctor::RunOptions>(&result)) {
        expect(standard_output.text().empty());
        expect(standard_error.text().empty() != options->log_file.has_value());
        expect(!options->test_threads || *options->test_threads > 0);
        if (options->time_limits) {
            for (const auto& limits : {options->time_limits->unit, options->time_limits->integration,
                                       options->time_limits->doc}) {
                expect(limits.warn <= limits.critical);
            }
        }
    } else {
        expect(standard_output.text().empty() && standard_error.text().empty());
    }
    return 0;
}
