#pragma once

#include <proctor/required_standard.hpp>

#include <string>
#include <string_view>
#include <vector>

#include <proctor/owned_entry.hpp>
#include <proctor/source_location.hpp>
#include <proctor/test_entry.hpp>

namespace proctor {

namespace detail {

// The tests of one table, as test_each and test_types make them: one entry
// per member (a row, a type), in the members' order, each named
// `prefix::MEMBER`, all declared at `where`.
struct TableEntries {
    std::string_view member;  // what a member is called in errors: "row", "type"
    std::string prefix;
    SourceLocation where;
    std::vector<OwnedEntry> entries;
};

}  // namespace detail

// Registers a test where it is written: constructing a Registration adds the
// entry to the program's registered tests, which proctor::main runs.
//   namespace {
//   const proctor::Registration adds = proctor::test("math::adds", [] { ... });
//   const proctor::Registration sums = proctor::bench("math::sums", [](proctor::BenchTimer& timer) { ... });
//   }
// The registered tests keep copies of the entry's texts (name, messages,
// file) and take over the body of an OwnedEntry (a lambda with captures, a
// std::function, ...), so a name built at run time needs to outlive nothing:
//   std::vector<proctor::Registration> registrations;
//   for (const Sample& sample : samples) {
//       registrations.push_back(proctor::test("decode::" + sample.name, [sample] { decode_and_check(sample); }));
//   }
// A Registration is only the receipt: the test stays registered for the rest
// of the program whether or not the object is kept. Registrations are made
// before the run starts: at namespace scope, so that they are made while the
// program starts, or in main() before it runs the tests. The list is not
// guarded against threads.
class Registration {
public:
    Registration(const TestEntry& entry);
    Registration(OwnedEntry&& entry);
    // Several entries at once, in their order (a table of cases, say).
    Registration(std::vector<OwnedEntry>&& entries);
    // The tests of one table. A table whose member names are empty, repeat,
    // or cannot be selected exactly on a command line registers none of its
    // tests; the harness refuses to start, naming the table's place and the
    // members (counted from 0).
    Registration(detail::TableEntries&& table);
    Registration(Registration&&) noexcept = default;
    Registration& operator=(Registration&&) noexcept = default;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
};

// Every registered test, sorted by name in ascending byte order (and, for a name
// registered twice, by file, line and column). Sorted when first asked, again
// after a later registration; the answer stays valid until then. Equal names
// stay in the list: run_registry refuses them, naming both places.
TestRegistry registered_tests();

}  // namespace proctor
