// Typed tests that must not compile: built on purpose by CTest, which expects
// the compiler to name the reason. REFUSED_UNNAMED or REFUSED_SEPARATOR picks one.
#include <string_view>

#include <proctor/proctor.hpp>

namespace shapes {
struct Circle {};
struct Square {};
}  // namespace shapes

template <>
constexpr std::string_view proctor::type_name<shapes::Square> = "shapes::Square";

namespace {

#if defined(REFUSED_UNNAMED)
const proctor::Registration unnamed = proctor::test_types<int, shapes::Circle>("area", []<class T>() {});
#elif defined(REFUSED_SEPARATOR)
const proctor::Registration separated = proctor::test_types<shapes::Square>("area", []<class T>() {});
#endif

}  // namespace
