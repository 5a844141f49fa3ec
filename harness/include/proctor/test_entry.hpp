#pragma once

#include <proctor/required_standard.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <proctor/source_location.hpp>

namespace proctor {

class BenchTimer;

enum class TestKind : std::uint8_t { unit, integration, doc, unknown };

// Whether a name is shown as registered or filled with spaces on the right up
// to the widest benchmark name (used to line benchmark results up in columns).
enum class NameAlignment : std::uint8_t { none, padded };

struct FailureExpectation {
    enum class Kind : std::uint8_t { none, any, containing };

    Kind kind = Kind::none;
    std::string_view expected_text;  // only meaningful for Kind::containing

    static constexpr FailureExpectation none() { return {}; }
    static constexpr FailureExpectation any() { return {Kind::any, {}}; }
    static constexpr FailureExpectation containing(std::string_view text) { return {Kind::containing, text}; }

    friend constexpr bool operator==(const FailureExpectation&, const FailureExpectation&) = default;
};

// What a test body hands back when it returns instead of stopping.
class TestBodyResult {
public:
    static TestBodyResult success() { return TestBodyResult{}; }
    static TestBodyResult failure(std::string message) { return TestBodyResult{std::move(message)}; }

    bool succeeded() const { return !failure_message_.has_value(); }
    const std::string& failure_message() const { return *failure_message_; }

private:
    TestBodyResult() = default;
    explicit TestBodyResult(std::string message) : failure_message_(std::move(message)) {}
    std::optional<std::string> failure_message_;
};

// A test function returns nothing, or a termination code (0 means success).
using VoidTestFunction = void (*)();
using CodeTestFunction = int (*)();
using BenchFunction = void (*)(BenchTimer&);

// A body that is a callable object held elsewhere (see OwnedEntry): `call`
// calls the object at `target`. A test's call answers its code, 0 for a
// callable that returns nothing.
struct CallableTest {
    int (*call)(void* target) = nullptr;
    void* target = nullptr;
};
struct CallableBench {
    void (*call)(void* target, BenchTimer& timer) = nullptr;
    void* target = nullptr;
};

using TestBody = std::variant<VoidTestFunction, CodeTestFunction, BenchFunction, CallableTest, CallableBench>;

// The static description of one registered test. Entries are built at compile
// time with the helpers below, e.g.
//   constexpr auto entry = proctor::test("adds", &adds).at("tests/math", 12, 6).ignored("slow");
struct TestEntry {
    std::string_view name{};
    NameAlignment alignment = NameAlignment::none;
    bool ignore = false;
    std::optional<std::string_view> ignore_message{};
    std::string_view source_file{};
    std::uint64_t start_line = 0;
    std::uint64_t start_column = 0;
    std::uint64_t end_line = 0;
    std::uint64_t end_column = 0;
    FailureExpectation failure_expectation{};
    bool compile_fail = false;
    bool no_run = false;
    TestKind kind = TestKind::unknown;
    TestBody body = VoidTestFunction{nullptr};

    bool is_benchmark() const {
        return std::holds_alternative<BenchFunction>(body) || std::holds_alternative<CallableBench>(body);
    }

    // The span of the test function's name: it starts at (line, column) and
    // ends on the same line just past the name.
    constexpr TestEntry at(std::string_view file, std::uint64_t line, std::uint64_t column) const {
        TestEntry copy = *this;
        copy.source_file = file;
        copy.start_line = line;
        copy.start_column = column;
        copy.end_line = line;
        copy.end_column = column + name.size();
        return copy;
    }
    constexpr TestEntry with_kind(TestKind value) const {
        TestEntry copy = *this;
        copy.kind = value;
        return copy;
    }
    constexpr TestEntry ignored() const {
        TestEntry copy = *this;
        copy.ignore = true;
        return copy;
    }
    constexpr TestEntry ignored(std::string_view message) const {
        TestEntry copy = ignored();
        copy.ignore_message = message;
        return copy;
    }
    constexpr TestEntry should_fail() const {
        TestEntry copy = *this;
        copy.failure_expectation = FailureExpectation::any();
        return copy;
    }
    constexpr TestEntry should_fail(std::string_view expected) const {
        TestEntry copy = *this;
        copy.failure_expectation = FailureExpectation::containing(expected);
        return copy;
    }
};

// Each entry records where it is declared: the call's file, line and column
// start the span of the entry's name (the column is the one the compiler gives
// the call). .at(...) replaces that span.
// Tests are unit tests unless .with_kind(...) says otherwise: their time
// limits are the unit ones, and a JUnit report files `suite::case` under
// classname `suite`.
// The body is set while the entry is built: clang cannot switch a variant's
// alternative by assignment in a constant expression.
// A body that is a callable object (a lambda with captures, a std::function)
// makes an OwnedEntry instead (see <proctor/owned_entry.hpp>).
constexpr TestEntry test(std::string_view name, VoidTestFunction function,
                         SourceLocation where = SourceLocation::current()) {
    return TestEntry{.name = name, .kind = TestKind::unit, .body = function}.at(where.file, where.line, where.column);
}

constexpr TestEntry test(std::string_view name, CodeTestFunction function,
                         SourceLocation where = SourceLocation::current()) {
    return TestEntry{.name = name, .kind = TestKind::unit, .body = function}.at(where.file, where.line, where.column);
}

// Benchmark names are aligned in columns when benchmarks run as benchmarks.
constexpr TestEntry bench(std::string_view name, BenchFunction function,
                          SourceLocation where = SourceLocation::current()) {
    return TestEntry{.name = name, .alignment = NameAlignment::padded, .body = function}.at(where.file, where.line,
                                                                                            where.column);
}

// The fixed list of a program's tests, in ascending byte order of their names
// with no name twice (see <proctor/sorted_registry.hpp> and registered_tests()).
using TestRegistry = std::span<const TestEntry* const>;

}  // namespace proctor
