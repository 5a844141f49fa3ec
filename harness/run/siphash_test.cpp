/*
 * Checks sip_hash with 2 compression and 4 finalization rounds against fixed vectors for empty,
 * short, exactly-one-block and longer messages.
 */
#include "run/siphash.hpp"

#include <gtest/gtest.h>

#include <string>

namespace proctor {
namespace {

// The published SipHash-2-4 test vectors: key 00 01 .. 0f, message 00 01 .. (n-1).
TEST(SipHash, MatchesThePublishedSipHash24Vectors) {
    const SipHashKey key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
    // Lengths 8 and 15 reach the full-block loop; shorter ones go only through the last block.
    const std::pair<std::size_t, std::uint64_t> vectors[] = {
        {0, 0x726fdb47dd0e0e31ULL},  {1, 0x74f839c593dc67fdULL}, {2, 0x0d6c8009d9a94f5aULL},
        {3, 0x85676696d7fb7e2dULL},  {4, 0xcf2794e0277187b7ULL}, {5, 0x18765564cd99a68dULL},
        {6, 0xcbc9466e58fee3ceULL},  {7, 0xab0200f58b01d137ULL}, {8, 0x93f5f5799a932462ULL},
        {15, 0xa129ca6149be45e5ULL},
    };
    for (const auto& [length, expected] : vectors) {
        std::string message;
        // Byte i holds the value i, so the length alone fixes the message.
        for (std::size_t i = 0; i < length; ++i) message.push_back(static_cast<char>(i));
        EXPECT_EQ(sip_hash(message, key, {2, 4}), expected) << "message length " << length;
    }
}

}  // namespace
}  // namespace proctor
