#pragma once

#include <proctor/required_standard.hpp>

#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <proctor/owned_entry.hpp>
#include <proctor/source_location.hpp>
#include <proctor/test_entry.hpp>

namespace proctor {

namespace detail {

// How one test with a fixture builds, uses and destroys it, with the types
// taken out: run_with_fixture calls these in order.
struct FixtureSteps {
    const std::type_info* type = nullptr;
    SourceLocation where{};
    void* (*build)() = nullptr;
    int (*run)(void* fixture, void* body) = nullptr;
    void (*destroy)(void* fixture) = nullptr;
};

// Builds the fixture, runs the body with it and destroys it, on the calling
// thread (the test's own). Answers the body's code. A stop or exception
// while the fixture is built stops the test with "the fixture `TYPE` could
// not be built: ..." (a skip skips it); one while it is destroyed fails the
// test with "the fixture `TYPE` failed while being destroyed: ...", after
// whatever ended the body. Failures the fixture's checks record while it is
// built or destroyed say so the same way.
int run_with_fixture(const FixtureSteps& steps, void* body);

template <class Body, class Fixture>
inline constexpr bool is_fixture_body = [] {
    if constexpr (std::is_invocable_v<Body&, Fixture&>) {
        using Result = std::invoke_result_t<Body&, Fixture&>;
        return std::is_void_v<Result> || std::is_same_v<Result, int>;
    } else {
        return false;
    }
}();

// The body the entry holds: the user's callable and where it was registered.
template <class Fixture, class Body>
struct FixtureBody {
    static void* build() { return new Fixture(); }
    static void destroy(void* fixture) { delete static_cast<Fixture*>(fixture); }
    static int run(void* fixture, void* held_body) {
        Body& callable = *static_cast<Body*>(held_body);
        Fixture& object = *static_cast<Fixture*>(fixture);
        if constexpr (std::is_void_v<std::invoke_result_t<Body&, Fixture&>>) {
            callable(object);
            return 0;
        } else {
            return callable(object);
        }
    }

    int operator()() {
        const FixtureSteps steps{&typeid(Fixture), where, &build, &run, &destroy};
        return run_with_fixture(steps, &body);
    }

    Body body;
    SourceLocation where;
};

}  // namespace detail

// A test whose body takes a fixture: a `Fixture` built (value-initialised:
// `Fixture()`) on the test's own thread just before the body and destroyed
// just after it, whether the body passed, failed, skipped or threw. Each run
// of the test gets a fixture of its own.
//   struct TempDatabase {
//       TempDatabase() : path(make_temporary_path()) { db.open(path); }
//       ~TempDatabase() { std::filesystem::remove(path); }
//       std::filesystem::path path;
//       Database db;
//   };
//   const proctor::Registration inserts = proctor::test_with<TempDatabase>("db::inserts", [](TempDatabase& t) {
//       t.db.insert("a");
//       proctor::check_equal(t.db.count(), 1);
//   });
// The body takes a `Fixture&` and returns nothing or an int (see test()).
// The constructor may check, fail, require or skip, and may throw: a stop or
// an exception fails the test with "the fixture `Fixture` could not be built:
// ..." and the body does not run; a skip skips the test. The destructor may
// check, and, when declared noexcept(false), fail or throw: the test then fails
// with "the fixture `Fixture` failed while being destroyed: ...". (A
// destructor not declared so ends the program when it throws, as C++ has it.)
// The modifiers of OwnedEntry apply.
template <class Fixture, class Body>
OwnedEntry test_with(std::string_view name, Body&& body, SourceLocation where = SourceLocation::current()) {
    static_assert(std::is_default_constructible_v<Fixture>, "a fixture is built with `Fixture()`");
    using Callable = std::decay_t<Body>;
    static_assert(detail::is_fixture_body<Callable, Fixture>,
                  "a fixture test's body is called with a `Fixture&` and returns nothing or an int");
    return OwnedEntry(TestEntry{.name = name, .kind = TestKind::unit}.at(where.file, where.line, where.column),
                      detail::FixtureBody<Fixture, Callable>{std::forward<Body>(body), where});
}

}  // namespace proctor
