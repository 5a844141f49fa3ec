#pragma once

#include <cstdint>
#include <string_view>

namespace proctor {

struct SipHashKey {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

// Rounds per 8-byte block and at the end: SipHash-2-4 is {2, 4}, SipHash-1-3 {1, 3}.
struct SipHashRounds {
    int compression;
    int finalization;
};

// The 64-bit SipHash of `message`.
std::uint64_t sip_hash(std::string_view message, SipHashKey key, SipHashRounds rounds);

// SipHash-1-3 with a zero key, the hash test orders are drawn from.
inline std::uint64_t sip_hash_1_3(std::string_view message) { return sip_hash(message, {}, {1, 3}); }

}  // namespace proctor
