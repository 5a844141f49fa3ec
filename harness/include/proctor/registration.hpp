#pragma once

#include <proctor/required_standard.hpp>

#include <proctor/test_entry.hpp>

namespace proctor {

// Registers a test where it is written: constructing a Registration adds a copy
// of the entry to the program's registered tests, which proctor::main runs.
//   namespace {
//   const proctor::Registration adds = proctor::test("adds", [] { ... });
//   const proctor::Registration sums = proctor::bench("sums", [](proctor::BenchTimer& timer) { ... });
//   }
// A registration belongs at namespace scope, so that it is made while the
// program starts, before main(); the list is not guarded against threads.
// The entry's texts (name, messages) must outlive the run: string literals do.
class Registration {
public:
    Registration(const TestEntry& entry);
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
};

// Every registered test, sorted by name in ascending byte order (and, for a name
// registered twice, by file, line and column). Sorted when first asked, again
// after a later registration; the answer stays valid until then. Equal names
// stay in the list: run_registry refuses them, naming both places.
TestRegistry registered_tests();

}  // namespace proctor
