/*
 * Computes SipHash over a byte string with a 128-bit key and chosen round counts. SipState holds
 * the four 64-bit words. Each 8-byte block, read little-endian, is mixed in by compress, then the
 * finalization rounds run and the four words are folded into one result.
 */
#include "run/siphash.hpp"

#include <bit>
#include <cstddef>

namespace proctor {
namespace {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    // The block is XORed into v3 before the rounds and into v0 after them.
    void compress(std::uint64_t block, int rounds) {
        v3 ^= block;
        for (int i = 0; i < rounds; ++i) round();
        v0 ^= block;
    }
};

// Reads up to 8 bytes with the first as the lowest; missing high bytes stay zero, so "ab" gives
// 0x6261.
std::uint64_t load_little_endian(std::string_view bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    }
    return value;
}

}  // namespace

std::uint64_t sip_hash(std::string_view message, SipHashKey key, SipHashRounds rounds) {
    SipState state{
        key.k0 ^ 0x736f6d6570736575ULL,
        key.k1 ^ 0x646f72616e646f6dULL,
        key.k0 ^ 0x6c7967656e657261ULL,
        key.k1 ^ 0x7465646279746573ULL,
    };
    // A 13-byte message gives one full block and a last block of 5 bytes with 13 in its top byte.
    const std::size_t full_blocks = message.size() / 8;
    for (std::size_t i = 0; i < full_blocks; ++i) {
        state.compress(load_little_endian(message.substr(8 * i, 8)), rounds.compression);
    }
    // The last block holds the remaining bytes and, in its top byte, the length.
    const std::uint64_t last = load_little_endian(message.substr(8 * full_blocks)) |
                               (static_cast<std::uint64_t>(message.size() & 0xff) << 56);
    state.compress(last, rounds.compression);
    state.v2 ^= 0xff;
    for (int i = 0; i < rounds.finalization; ++i) state.round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

}  // namespace proctor
