#include "run/permute_tests.hpp"

#include <string>
#include <utility>

#include "run/siphash.hpp"

namespace proctor {
namespace {

void append_u64(std::string& bytes, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The hash of every name in order: the count, then per test the tag of a name
// with an alignment (2), the name, a 0xFF end mark and the alignment.
std::uint64_t names_hash(const std::vector<TestEntry>& tests) {
    std::string key;
    append_u64(key, tests.size());
    for (const TestEntry& test : tests) {
        append_u64(key, 2);
        key.append(test.name);
        key.push_back(static_cast<char>(0xff));
        append_u64(key, test.alignment == NameAlignment::padded ? 1 : 0);
    }
    return sip_hash_1_3(key);
}

}  // namespace

void permute_tests(std::uint64_t seed, std::vector<TestEntry>& tests) {
    const std::uint64_t names = names_hash(tests);
    std::uint64_t state = seed;
    const std::size_t count = tests.size();
    // One draw per position, the last included.
    for (std::size_t i = 0; i < count; ++i) {
        std::string draw;
        append_u64(draw, state);
        append_u64(draw, names);
        state = sip_hash_1_3(draw);
        const std::size_t j = i + static_cast<std::size_t>(state % (count - i));
        std::swap(tests[i], tests[j]);
    }
}

}  // namespace proctor
