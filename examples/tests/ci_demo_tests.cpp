// A second test program of the example, for running tests one by one under
// CTest (see CMakeLists.txt): names that a command line or a CMake list would
// take apart, a name that begins another one, a test that must run in the
// source directory, one that the discovery's extra arguments leave out, and a
// test that hangs when EXAMPLE_HANG is set, for CTest's --timeout to end.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <proctor/proctor.hpp>

namespace {

void passes() {}

const proctor::Registration with_space = proctor::test("names::with space", passes);
const proctor::Registration semicolon = proctor::test("names::semi;colon", passes);
const proctor::Registration brackets = proctor::test("names::[brackets] and ]unbalanced[", passes);
const proctor::Registration quotes = proctor::test("names::\"double\" and 'single' quotes", passes);
const proctor::Registration dollar = proctor::test("names::$HOME and ${CMAKE_COMMAND}", passes);
const proctor::Registration backslash = proctor::test("names::back\\slash", passes);
const proctor::Registration accents = proctor::test("names::naïve café ✓", passes);

// --exact selects one of these two, although one name begins the other.
const proctor::Registration prefix = proctor::test("prefix::exact", passes);
const proctor::Registration prefix_longer = proctor::test("prefix::exact_longer", passes);

const proctor::Registration in_source_directory = proctor::test("files::run_in_the_source_directory", [] {
    if (!std::filesystem::exists("tests/ci_demo_tests.cpp")) proctor::fail("not started in the example's directory");
});

const proctor::Registration unlisted = proctor::test("unlisted::fails_if_run", [] {
    proctor::fail("skipped through the discovery's extra arguments, so never run by CTest");
});

const proctor::Registration hangs = proctor::test("timeout::hangs_when_asked", [] {
    if (std::getenv("EXAMPLE_HANG") == nullptr) return;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
});

}  // namespace
