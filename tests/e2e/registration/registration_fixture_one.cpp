// Tests registered where they are written, in two files of one program that
// proctor::main runs. registration_test.cpp knows the lines of these
// registrations and of the fail() call.
#include <iostream>

#include <proctor/proctor.hpp>

namespace {

const proctor::Registration zeta_fails = proctor::test("zeta_fails", [] {
    proctor::fail("stopped in the first file");
});
const proctor::Registration alpha_prints = proctor::test("alpha_prints", [] { std::cout << "printed\n"; });

}  // namespace
