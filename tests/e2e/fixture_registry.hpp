#pragma once

// The registry of a fixture program: a pointer to each entry of its array, in
// the array's order.

#include <array>
#include <cstddef>

#include <proctor/test_entry.hpp>

namespace e2e {

template <std::size_t count>
constexpr std::array<const proctor::TestEntry*, count> registry_of(
    const std::array<proctor::TestEntry, count>& entries) {
    std::array<const proctor::TestEntry*, count> pointers{};
    for (std::size_t i = 0; i < count; ++i) pointers[i] = &entries[i];
    return pointers;
}

}  // namespace e2e
