// The second file of the registration fixture: a test and a benchmark.
#include <proctor/proctor.hpp>

namespace {

const proctor::Registration passes = proctor::test("middle::passes", [] {});
const proctor::Registration sums = proctor::bench("middle::sums", [](proctor::BenchTimer& timer) {
    timer.iter([] { return 1 + 1; });
});

}  // namespace
