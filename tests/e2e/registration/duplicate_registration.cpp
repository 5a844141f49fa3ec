// Linked into the registration fixture's tests, this makes a program with a
// name registered twice, which the harness refuses to run.
#include <proctor/proctor.hpp>

namespace {

const proctor::Registration again = proctor::test("alpha_prints", [] {});

}  // namespace
