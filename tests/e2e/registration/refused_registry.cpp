// Registries that must not compile: built on purpose by CTest, which expects the
// compiler to name the reason. REFUSED_UNSORTED or REFUSED_DUPLICATE picks one.
#include <array>

#include <proctor/proctor.hpp>

namespace {

void passes() {}

#if defined(REFUSED_UNSORTED)
constexpr std::array entries = {proctor::test("beta", &passes), proctor::test("alpha", &passes)};
#elif defined(REFUSED_DUPLICATE)
constexpr std::array entries = {proctor::test("alpha", &passes), proctor::test("alpha", &passes)};
#endif

constexpr auto registry = proctor::registry_of(entries);

}  // namespace

int main() { proctor::run_registry(registry); }
