#pragma once

#include <proctor/required_standard.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <proctor/source_location.hpp>

namespace proctor {

namespace detail {

// The part of a Shared<T> that does not depend on T: the state of the one
// object and the lock-free path to it once it is built. Every slot's state
// is guarded by one lock of the harness (see shared_slots.cpp).
class SharedSlot {
public:
    SharedSlot(const SharedSlot&) = delete;
    SharedSlot& operator=(const SharedSlot&) = delete;

protected:
    // `make` answers a new object (never null) or stops/throws; `destroy`
    // deletes what `make` answered.
    SharedSlot(const std::type_info& type, std::function<void*()> make, void (*destroy)(void*),
               SourceLocation declared_at);
    // An object still built (the run that used it did not reach its end) is
    // destroyed here.
    ~SharedSlot();

    void* object(const SourceLocation& where) const {
        if (void* const built = built_.load(std::memory_order_acquire)) return built;
        return build_or_wait(where);
    }
    const SourceLocation& declared() const { return declared_; }

private:
    friend class SharedSlots;
    enum class State : unsigned char { empty, building, built, failed, skipped };

    void* build_or_wait(const SourceLocation& where) const;

    const std::type_info& type_;
    std::function<void*()> make_;
    void (*destroy_)(void*);
    SourceLocation declared_;
    mutable std::atomic<void*> built_{nullptr};
    // Guarded by the harness's lock.
    mutable State state_ = State::empty;
    mutable std::thread::id builder_;
    mutable std::string message_;  // why it could not be built, or the skip's reason
};

template <class Result, class T>
inline constexpr bool is_resource_factory_result =
    std::is_same_v<Result, T> || std::is_same_v<Result, std::unique_ptr<T>>;

}  // namespace detail

// One object for many tests, e.g. a parsed corpus or a server on a loopback
// port, declared at namespace scope with the function that makes it:
//   const proctor::Shared<Corpus> corpus([] { return Corpus::load("testdata/corpus"); });
//   const proctor::Registration counts = proctor::test("corpus::counts", [] {
//       proctor::check_equal(corpus->size(), 120);
//   });
// The factory returns a T or a std::unique_ptr<T>; without one the object is
// built as `T()`.
//
// The first test that asks for the object (get(), *, ->) builds it on its own
// thread; tests that ask meanwhile wait for it, on any thread, and every test
// then gets the same object. The harness destroys the objects after the run's
// last test and before its summary, in the reverse order of their building (a
// factory that asks for another shared object gets it built first, so it is
// destroyed last), on the thread that runs the summary. A destructor's output
// goes to the console; a destructor that throws (declared noexcept(false))
// fails the run with "the shared resource `T` failed while being destroyed:
// ...". An object first asked for after the run ended is destroyed with this
// Shared, when the program ends; one that a run may still be using when it
// ends (fail-fast leaves running tests behind) is never destroyed.
//
// A factory that fails (throws, fails, requires, or records a failed check)
// fails the test that asked with "the shared resource `T` could not be built:
// WHY", and every later test that asks gets the same failure at once: the
// object is not built again in that run. A factory that skips skips every test
// that asks, with its reason. A factory that asks, directly or through other
// factories, for the object it is building fails the same way instead of
// waiting for ever.
//
// The object is shared between tests that may run at the same time: its own
// state needs its own guard if tests change it.
template <class T>
class Shared : private detail::SharedSlot {
public:
    explicit Shared(SourceLocation declared_at = SourceLocation::current())
        : SharedSlot(typeid(T), [] { return static_cast<void*>(new T()); }, &destroy, declared_at) {}

    template <class Factory>
        requires(!std::is_same_v<std::decay_t<Factory>, SourceLocation> && std::is_invocable_v<Factory&>)
    explicit Shared(Factory factory, SourceLocation declared_at = SourceLocation::current())
        : SharedSlot(typeid(T), make_with(std::move(factory)), &destroy, declared_at) {}

    // The object, built first when no test has asked yet. Stops the calling
    // test, with a failure report at `where`, when it could not be built.
    T& get(SourceLocation where = SourceLocation::current()) const { return *static_cast<T*>(object(where)); }

    // get(), failures reported where the object is declared.
    T& operator*() const { return get(declared()); }
    T* operator->() const { return &get(declared()); }

private:
    static void destroy(void* held) { delete static_cast<T*>(held); }

    template <class Factory>
    static std::function<void*()> make_with(Factory factory) {
        using Result = std::invoke_result_t<Factory&>;
        static_assert(detail::is_resource_factory_result<Result, T>,
                      "a shared resource's factory returns the object (T) or a std::unique_ptr<T>");
        return [factory = std::move(factory)]() mutable -> void* {
            if constexpr (std::is_same_v<Result, T>) {
                return new T(factory());
            } else {
                return factory().release();
            }
        };
    }
};

}  // namespace proctor
