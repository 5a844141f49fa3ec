#pragma once

#include <proctor/required_standard.hpp>

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <proctor/source_location.hpp>
#include <proctor/test_entry.hpp>

namespace proctor {

namespace detail {

// The heap part of an OwnedEntry: copies of the entry's texts, and in a
// derived HeldBody the body's callable object. It never moves, so the views
// of the entry into it stay valid however the OwnedEntry moves.
struct EntryTexts {
    virtual ~EntryTexts() = default;

    std::string name;
    std::string ignore_message;
    std::string expected_text;
    std::string source_file;
};

template <class Callable>
constexpr bool test_callable() {
    if constexpr (std::is_invocable_v<Callable&>) {
        using Result = std::invoke_result_t<Callable&>;
        return std::is_void_v<Result> || std::is_same_v<Result, int>;
    } else {
        return false;
    }
}

// Called with nothing, returning nothing or an int.
template <class Callable>
inline constexpr bool is_test_callable = test_callable<Callable>();

// Called with a BenchTimer&.
template <class Callable>
inline constexpr bool is_bench_callable = std::is_invocable_r_v<void, Callable&, BenchTimer&>;

// A body that the entry's function-pointer forms take as they are, without
// holding an object: a function, or a lambda without captures.
template <class Body>
inline constexpr bool is_plain_function = std::is_convertible_v<Body, VoidTestFunction> ||
                                          std::is_convertible_v<Body, CodeTestFunction> ||
                                          std::is_convertible_v<Body, BenchFunction>;

// The texts and the callable of one entry. The entry calls it through one
// function pointer, which calls the object directly.
template <class Callable>
struct HeldBody final : EntryTexts {
    template <class Given>
    explicit HeldBody(Given&& given) : callable(std::forward<Given>(given)) {}

    static int call_test(void* target) {
        Callable& callable = *static_cast<Callable*>(target);
        if constexpr (std::is_void_v<std::invoke_result_t<Callable&>>) {
            callable();
            return 0;
        } else {
            return callable();
        }
    }
    static void call_bench(void* target, BenchTimer& timer) { (*static_cast<Callable*>(target))(timer); }

    Callable callable;
};

}  // namespace detail

// A test entry that owns what it refers to: copies of its texts (name,
// messages, file) and, for a body that is a callable object, the object.
// proctor::test and proctor::bench make one for a body that is not a plain
// function, e.g. a lambda with captures or a std::function:
//   for (const std::string& file : sample_files()) {
//       registrations.push_back(proctor::test("parse::" + stem(file), [file] { check_parses(file); }));
//   }
// Everything is allocated when the entry is made, none of it while tests
// run; calling the body costs one indirect call. A Registration takes the
// entry over and keeps it for the rest of the program.
//
// The modifiers are those of TestEntry; their texts are copied.
class OwnedEntry {
public:
    // `description` with its texts copied and its body as it is.
    explicit OwnedEntry(const TestEntry& description)
        : entry_(description), texts_(std::make_unique<detail::EntryTexts>()) {
        keep_texts();
    }

    // `description` with its texts copied and `body` as its body: a callable
    // taking nothing and returning void or int (a test), or taking a
    // BenchTimer& (a benchmark). The object is moved or copied in once.
    template <class Body>
        requires(detail::is_test_callable<std::decay_t<Body>> || detail::is_bench_callable<std::decay_t<Body>>)
    OwnedEntry(const TestEntry& description, Body&& body) : entry_(description) {
        using Callable = std::decay_t<Body>;
        auto held = std::make_unique<detail::HeldBody<Callable>>(std::forward<Body>(body));
        void* const target = &held->callable;
        if constexpr (detail::is_test_callable<Callable>) {
            entry_.body = CallableTest{&detail::HeldBody<Callable>::call_test, target};
        } else {
            entry_.body = CallableBench{&detail::HeldBody<Callable>::call_bench, target};
        }
        texts_ = std::move(held);
        keep_texts();
    }

    OwnedEntry(OwnedEntry&&) noexcept = default;
    OwnedEntry& operator=(OwnedEntry&&) noexcept = default;

    // The entry, with views into this object's copies: valid while it (or
    // whatever it has moved to) lives.
    const TestEntry& entry() const { return entry_; }

    OwnedEntry& at(std::string_view file, std::uint64_t line, std::uint64_t column) & {
        entry_ = entry_.at(keep(texts_->source_file, file), line, column);
        return *this;
    }
    OwnedEntry& with_kind(TestKind kind) & {
        entry_ = entry_.with_kind(kind);
        return *this;
    }
    OwnedEntry& ignored() & {
        entry_ = entry_.ignored();
        return *this;
    }
    OwnedEntry& ignored(std::string_view message) & {
        entry_ = entry_.ignored(keep(texts_->ignore_message, message));
        return *this;
    }
    OwnedEntry& should_fail() & {
        entry_ = entry_.should_fail();
        return *this;
    }
    OwnedEntry& should_fail(std::string_view expected) & {
        entry_ = entry_.should_fail(keep(texts_->expected_text, expected));
        return *this;
    }

    OwnedEntry&& at(std::string_view file, std::uint64_t line, std::uint64_t column) && {
        return std::move(at(file, line, column));
    }
    OwnedEntry&& with_kind(TestKind kind) && { return std::move(with_kind(kind)); }
    OwnedEntry&& ignored() && { return std::move(ignored()); }
    OwnedEntry&& ignored(std::string_view message) && { return std::move(ignored(message)); }
    OwnedEntry&& should_fail() && { return std::move(should_fail()); }
    OwnedEntry&& should_fail(std::string_view expected) && { return std::move(should_fail(expected)); }

private:
    static std::string_view keep(std::string& copy, std::string_view text) {
        copy.assign(text.data(), text.size());
        return copy;
    }

    // The entry's views, moved over to the copies.
    void keep_texts() {
        entry_.name = keep(texts_->name, entry_.name);
        if (entry_.ignore_message) entry_.ignore_message = keep(texts_->ignore_message, *entry_.ignore_message);
        if (!entry_.failure_expectation.expected_text.empty()) {
            entry_.failure_expectation.expected_text =
                keep(texts_->expected_text, entry_.failure_expectation.expected_text);
        }
        entry_.source_file = keep(texts_->source_file, entry_.source_file);
    }

    TestEntry entry_;
    std::unique_ptr<detail::EntryTexts> texts_;
};

// A test whose body is any callable object that is not a plain function
// (those make a TestEntry, see test_entry.hpp): a lambda with captures, a
// function object, a std::function<void()> or std::function<int()>. A body
// returning int fails the test when it returns anything but 0.
template <class Body>
    requires(!detail::is_plain_function<Body>)
OwnedEntry test(std::string_view name, Body&& body, SourceLocation where = SourceLocation::current()) {
    static_assert(detail::is_test_callable<std::decay_t<Body>>,
                  "a test body is called with no arguments and returns nothing or an int");
    return OwnedEntry(TestEntry{.name = name, .kind = TestKind::unit}.at(where.file, where.line, where.column),
                      std::forward<Body>(body));
}

// A benchmark whose body is any callable object taking a BenchTimer&.
template <class Body>
    requires(!detail::is_plain_function<Body>)
OwnedEntry bench(std::string_view name, Body&& body, SourceLocation where = SourceLocation::current()) {
    static_assert(detail::is_bench_callable<std::decay_t<Body>>, "a benchmark body is called with a BenchTimer&");
    return OwnedEntry(
        TestEntry{.name = name, .alignment = NameAlignment::padded}.at(where.file, where.line, where.column),
        std::forward<Body>(body));
}

}  // namespace proctor
