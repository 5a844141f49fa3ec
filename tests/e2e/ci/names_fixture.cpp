// A harness program whose tests are named when it starts: NAMES_FIXTURE_NAMES
// holds the names, each as the hexadecimal digits of its bytes, separated by
// commas (so that any byte can be given, NUL included). The test of the n-th
// name is placed at "names:n:1". Every test passes. With NAMES_FIXTURE_HIDDEN
// set the program has no tests at all, as if they had been removed since they
// were listed.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <proctor/proctor.hpp>

namespace {

void passes() {}

std::vector<std::string> names_from(std::string_view hex) {
    std::vector<std::string> names;
    if (hex.empty()) return names;
    names.emplace_back();
    for (std::size_t at = 0; at < hex.size();) {
        if (hex[at] == ',') {
            names.emplace_back();
            ++at;
            continue;
        }
        names.back().push_back(static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)));
        at += 2;
    }
    return names;
}

}  // namespace

int main() {
    const char* hex = std::getenv("NAMES_FIXTURE_NAMES");
    static std::vector<std::string> names =
        hex != nullptr && std::getenv("NAMES_FIXTURE_HIDDEN") == nullptr ? names_from(hex) : std::vector<std::string>{};
    std::vector<proctor::TestEntry> entries;
    for (std::size_t i = 0; i < names.size(); ++i) entries.push_back(proctor::test(names[i], &passes).at("names", i + 1, 1));
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    std::vector<const proctor::TestEntry*> registry;
    for (const proctor::TestEntry& entry : entries) registry.push_back(&entry);
    proctor::run_registry(registry);
}
