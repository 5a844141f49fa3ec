#pragma once

#include <proctor/required_standard.hpp>

#include <array>
#include <concepts>
#include <cstddef>

#include <proctor/test_entry.hpp>

namespace proctor {

// Where a registry stops being in order: the first position whose name does not
// come strictly after the name before it in byte order (an equal name is a
// duplicate), or registry.size() when every name ascends. O(n).
constexpr std::size_t first_out_of_order(TestRegistry registry) {
    for (std::size_t i = 1; i < registry.size(); ++i) {
        if (!(registry[i - 1]->name < registry[i]->name)) return i;
    }
    return registry.size();
}

// Whether the harness accepts the registry: names in ascending byte order, none
// twice. Usable in a static_assert on a constexpr registry.
constexpr bool is_sorted_registry(TestRegistry registry) { return first_out_of_order(registry) == registry.size(); }

namespace detail {

// Not constexpr on purpose: calling it while a registry is built at compile
// time stops the compile, and the compiler's message names this function.
inline void test_names_must_ascend_with_none_twice() {}

template <std::size_t count>
consteval std::array<const TestEntry*, count> checked_registry(std::array<const TestEntry*, count> pointers) {
    if (!is_sorted_registry(pointers)) test_names_must_ascend_with_none_twice();
    return pointers;
}

}  // namespace detail

// A registry built while compiling, refused by the compiler when its names are
// not in ascending byte order or one is there twice. The entries must be
// constexpr objects of static storage duration:
//   constexpr auto adds_entry = proctor::test("adds", &adds);
//   constexpr auto sums_entry = proctor::bench("sums", &sums);
//   constexpr auto registry = proctor::registry_of(adds_entry, sums_entry);
//   int main() { proctor::run_registry(registry); }
template <class... Entries>
    requires(std::same_as<Entries, TestEntry> && ...)
consteval std::array<const TestEntry*, sizeof...(Entries)> registry_of(const Entries&... entries) {
    return detail::checked_registry(std::array<const TestEntry*, sizeof...(Entries)>{&entries...});
}

// The same for entries held in one constexpr array, in the array's order:
//   constexpr std::array entries = {proctor::test("adds", &adds), proctor::test("subtracts", &subtracts)};
//   constexpr auto registry = proctor::registry_of(entries);
template <std::size_t count>
consteval std::array<const TestEntry*, count> registry_of(const std::array<TestEntry, count>& entries) {
    std::array<const TestEntry*, count> pointers{};
    for (std::size_t i = 0; i < count; ++i) pointers[i] = &entries[i];
    return detail::checked_registry(pointers);
}

}  // namespace proctor
