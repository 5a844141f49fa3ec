#pragma once

#include <proctor/required_standard.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <proctor/fail.hpp>
#include <proctor/skip.hpp>
#include <proctor/source_location.hpp>
#include <proctor/value_text.hpp>

namespace proctor {

// Checks for test bodies, in two families with the same members:
//   check_*    records a failure and lets the test go on; the test fails when
//              its body ends, with every recorded message in order (then the
//              message of a later stop, if any) as its failure text
//   require_*  stops the test at once, as fail() does
// Both write the failure report at the caller's location when the check
// fails; a passing check formats nothing and allocates nothing.
//
// A check_* on a thread that works for no test (the main thread, a thread not
// started through spawn_thread) has no test to record into: it stops like
// require_*. Threads started through spawn_thread record into their test.
//
// Comparisons use the operands' own operators, except that two integers
// compare by value whatever their signedness (-1 is less than 0u), and two
// char or char8_t pointers or arrays compare as text (a null pointer before
// any text), as value_text shows them; so does such a pointer beside a
// std::string or string view of its character type. A failure shows each operand with
// value_text, a floating-point one as the value compared: two of them in their
// common type, and for check_near in the type it computes in.

// How far apart two numbers may be for check_near and still count as near.
// With `absolute` a and `relative` r, left and right are near when
//   |left - right| <= max(a, r * max(|left|, |right|)).
// Both parts must be finite and zero or more.
struct Tolerance {
    double absolute = 0;
    double relative = 0;

    // Near by either measure: absolute(1e-12).or_relative(1e-9).
    constexpr Tolerance or_relative(double fraction) const { return Tolerance{absolute, fraction}; }
    constexpr Tolerance or_absolute(double amount) const { return Tolerance{amount, relative}; }
};

constexpr Tolerance absolute(double amount) { return Tolerance{amount, 0}; }
constexpr Tolerance relative(double fraction) { return Tolerance{0, fraction}; }

namespace detail {

enum class OnFailure : unsigned char { record, stop };
enum class Relation : unsigned char { equal, not_equal, less, less_equal, greater, greater_equal };

// The check_throws that any exception satisfies.
struct AnyException {};

// Implemented in the harness. Each writes the failure report of a failed check
// and records the failure (OnFailure::record) or stops the test.
void report_comparison(OnFailure on_failure, Relation relation, std::string left, std::string right,
                       const SourceLocation& where);
void report_condition(OnFailure on_failure, std::string_view message, const SourceLocation& where);
void report_near(OnFailure on_failure, std::string left_text, std::string right_text, double left, double right,
                 Tolerance tolerance, const SourceLocation& where);
void report_near(OnFailure on_failure, std::string left_text, std::string right_text, long double left,
                 long double right, Tolerance tolerance, const SourceLocation& where);
// `expected` is null when any exception would have done.
void report_missing_exception(OnFailure on_failure, const std::type_info* expected, const SourceLocation& where);
// These three read the exception being handled: call them only inside a handler.
// The two reports first rethrow it as rethrow_thread_ending does.
void report_wrong_exception(OnFailure on_failure, const std::type_info& expected, const SourceLocation& where);
void report_unwanted_exception(OnFailure on_failure, const SourceLocation& where);
// Rethrows the exception being handled when it is the unwinding of a thread
// that ends (pthread_exit, a cancellation), which no handler may swallow.
void rethrow_thread_ending();

// <0, 0 or >0 as `left` sorts before, with or after `right`; a view with no
// data (a null pointer) sorts before every text.
constexpr int compare_texts(std::string_view left, std::string_view right) {
    if (left.data() == nullptr || right.data() == nullptr) {
        return (left.data() != nullptr) - (right.data() != nullptr);
    }
    return left.compare(right);
}

template <class T>
inline constexpr bool is_c_text = is_text_pointer<T> || is_text_array<T>;

template <class T>
inline constexpr bool is_plain_integer =
    std::is_integral_v<T> && !std::is_same_v<std::remove_cv_t<T>, bool> && !is_character<T>;

template <class T>
inline constexpr bool is_number = std::is_arithmetic_v<T> && !std::is_same_v<std::remove_cv_t<T>, bool> &&
                                  !is_character<T>;

template <class T>
std::string_view c_text_operand(const T& value) {
    if constexpr (!std::is_array_v<T>) {
        if (value == nullptr) return {};
    }
    return text_bytes(value);
}

// A standard string or string view beside a char (or char8_t) pointer of its
// own character type: the two compare as text, so that a null pointer sorts
// before every text instead of being read.
template <class T, class Pointer>
inline constexpr bool is_text_object_beside = false;
template <class T, class Character>
    requires(is_text_pointer<Character*>)
inline constexpr bool is_text_object_beside<T, Character*> =
    !is_c_text<T> && std::is_convertible_v<const T&, std::basic_string_view<std::remove_cv_t<Character>>>;

template <class T>
std::string_view text_operand(const T& value) {
    if constexpr (is_c_text<T>) {
        return c_text_operand(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        // An empty view may have no data; it is still a text, not a null pointer.
        const std::string_view text(value);
        return text.data() != nullptr ? text : std::string_view("", 0);
    } else {
        const std::u8string_view bytes(value);
        return bytes.data() != nullptr ? std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())
                                       : std::string_view("", 0);
    }
}

template <Relation relation, class L, class R>
constexpr bool relation_holds(const L& left, const R& right) {
    if constexpr ((is_c_text<L> && is_c_text<R>) || is_text_object_beside<L, R> || is_text_object_beside<R, L>) {
        return relation_holds<relation>(compare_texts(text_operand(left), text_operand(right)), 0);
    } else if constexpr (is_plain_integer<L> && is_plain_integer<R>) {
        if constexpr (relation == Relation::equal) {
            return std::cmp_equal(left, right);
        } else if constexpr (relation == Relation::not_equal) {
            return std::cmp_not_equal(left, right);
        } else if constexpr (relation == Relation::less) {
            return std::cmp_less(left, right);
        } else if constexpr (relation == Relation::less_equal) {
            return std::cmp_less_equal(left, right);
        } else if constexpr (relation == Relation::greater) {
            return std::cmp_greater(left, right);
        } else {
            return std::cmp_greater_equal(left, right);
        }
    } else if constexpr (relation == Relation::equal) {
        return static_cast<bool>(left == right);
    } else if constexpr (relation == Relation::not_equal) {
        return static_cast<bool>(left != right);
    } else if constexpr (relation == Relation::less) {
        return static_cast<bool>(left < right);
    } else if constexpr (relation == Relation::less_equal) {
        return static_cast<bool>(left <= right);
    } else if constexpr (relation == Relation::greater) {
        return static_cast<bool>(left > right);
    } else {
        return static_cast<bool>(left >= right);
    }
}

// A passing check is only its comparison where it is called: the failure
// paths are out of line, and they take numbers, pointers and the parts of the
// location by value, which the caller need not lay out in memory beforehand.
template <class T>
using Passed = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

[[gnu::cold, gnu::noinline]] inline void condition_failed(OnFailure on_failure, std::string_view message,
                                                          const char* file, std::size_t file_size,
                                                          std::uint32_t line, std::uint32_t column) {
    report_condition(on_failure, message, SourceLocation{{file, file_size}, line, column});
}

// An operand as its failure shows it: a floating-point one as the value the
// comparison used, in the type `Compared` it was converted to (0.1f compared
// as a double shows as 0.10000000149011612); any other as it is.
template <class Compared, class T>
std::string compared_text(const T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        return value_text(static_cast<Compared>(value));
    } else {
        return value_text(value);
    }
}

template <Relation relation, class L, class R>
[[gnu::cold, gnu::noinline]] void comparison_failed(OnFailure on_failure, Passed<L> left, Passed<R> right,
                                                    const char* file, std::size_t file_size, std::uint32_t line,
                                                    std::uint32_t column) {
    const SourceLocation where{{file, file_size}, line, column};
    if constexpr (std::is_floating_point_v<L> && std::is_floating_point_v<R>) {
        // Two floating-point numbers compare in their common type.
        using Common = std::common_type_t<L, R>;
        report_comparison(on_failure, relation, compared_text<Common>(left), compared_text<Common>(right), where);
    } else {
        report_comparison(on_failure, relation, value_text(left), value_text(right), where);
    }
}

template <Relation relation, class L, class R>
void compare(OnFailure on_failure, const L& left, const R& right, SourceLocation where) {
    if (relation_holds<relation>(left, right)) [[likely]] return;
    comparison_failed<relation, L, R>(on_failure, left, right, where.file.data(), where.file.size(), where.line,
                                      where.column);
}

inline bool is_valid(Tolerance tolerance) {
    return std::isfinite(tolerance.absolute) && tolerance.absolute >= 0 && std::isfinite(tolerance.relative) &&
           tolerance.relative >= 0;
}

template <class Number>
bool is_near(Number left, Number right, Tolerance tolerance) {
    if (!is_valid(tolerance) || std::isnan(left) || std::isnan(right)) return false;
    if (std::isinf(left) || std::isinf(right)) return left == right;
    const Number difference = std::fabs(left - right);
    const Number larger = std::fabs(left) < std::fabs(right) ? std::fabs(right) : std::fabs(left);
    return difference <= tolerance.absolute || difference <= tolerance.relative * larger;
}

template <class Number, class L, class R>
[[gnu::cold, gnu::noinline]] void near_failed(OnFailure on_failure, L left, R right, Tolerance tolerance,
                                              const char* file, std::size_t file_size, std::uint32_t line,
                                              std::uint32_t column) {
    report_near(on_failure, compared_text<Number>(left), compared_text<Number>(right), static_cast<Number>(left),
                static_cast<Number>(right), tolerance, SourceLocation{{file, file_size}, line, column});
}

template <class L, class R>
void compare_near(OnFailure on_failure, const L& left, const R& right, Tolerance tolerance, SourceLocation where) {
    static_assert(is_number<L> && is_number<R>, "check_near compares numbers");
    using Number = std::conditional_t<std::is_same_v<L, long double> || std::is_same_v<R, long double>,
                                      long double, double>;
    if (is_near(static_cast<Number>(left), static_cast<Number>(right), tolerance)) [[likely]] return;
    near_failed<Number, L, R>(on_failure, left, right, tolerance, where.file.data(), where.file.size(), where.line,
                              where.column);
}

// A stop of the test (TestFailure, TestSkipped) is never the exception a
// check expects or forbids: it passes through to the harness.
template <class Exception, class Callable>
void expect_exception(OnFailure on_failure, Callable& callable, const SourceLocation& where) {
    static_assert(!std::is_base_of_v<TestFailure, std::remove_cvref_t<Exception>> &&
                      !std::is_base_of_v<TestSkipped, std::remove_cvref_t<Exception>>,
                  "a stop of the test is not an exception to expect");
    if constexpr (std::is_same_v<Exception, AnyException>) {
        try {
            static_cast<void>(callable());
        } catch (const TestFailure&) {
            throw;
        } catch (const TestSkipped&) {
            throw;
        } catch (...) {
            rethrow_thread_ending();
            return;
        }
        report_missing_exception(on_failure, nullptr, where);
    } else {
        try {
            static_cast<void>(callable());
        } catch (const TestFailure&) {
            throw;
        } catch (const TestSkipped&) {
            throw;
        } catch (const Exception&) {
            return;
        } catch (...) {
            report_wrong_exception(on_failure, typeid(Exception), where);
            return;
        }
        report_missing_exception(on_failure, &typeid(Exception), where);
    }
}

template <class Callable>
void expect_no_exception(OnFailure on_failure, Callable& callable, const SourceLocation& where) {
    try {
        static_cast<void>(callable());
    } catch (const TestFailure&) {
        throw;
    } catch (const TestSkipped&) {
        throw;
    } catch (...) {
        report_unwanted_exception(on_failure, where);
    }
}

}  // namespace detail

// `condition` holds; the failure shows `message`.
inline void check(bool condition, std::string_view message, SourceLocation where = SourceLocation::current()) {
    if (condition) [[likely]] return;
    detail::condition_failed(detail::OnFailure::record, message, where.file.data(), where.file.size(), where.line,
                             where.column);
}
inline void require(bool condition, std::string_view message, SourceLocation where = SourceLocation::current()) {
    if (condition) [[likely]] return;
    detail::condition_failed(detail::OnFailure::stop, message, where.file.data(), where.file.size(), where.line,
                             where.column);
}

// left == right
template <class L, class R>
void check_equal(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::equal>(detail::OnFailure::record, left, right, where);
}
template <class L, class R>
void require_equal(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::equal>(detail::OnFailure::stop, left, right, where);
}

// left != right
template <class L, class R>
void check_not_equal(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::not_equal>(detail::OnFailure::record, left, right, where);
}
template <class L, class R>
void require_not_equal(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::not_equal>(detail::OnFailure::stop, left, right, where);
}

// left < right
template <class L, class R>
void check_less(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::less>(detail::OnFailure::record, left, right, where);
}
template <class L, class R>
void require_less(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::less>(detail::OnFailure::stop, left, right, where);
}

// left <= right
template <class L, class R>
void check_less_equal(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::less_equal>(detail::OnFailure::record, left, right, where);
}
template <class L, class R>
void require_less_equal(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::less_equal>(detail::OnFailure::stop, left, right, where);
}

// left > right
template <class L, class R>
void check_greater(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::greater>(detail::OnFailure::record, left, right, where);
}
template <class L, class R>
void require_greater(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::greater>(detail::OnFailure::stop, left, right, where);
}

// left >= right
template <class L, class R>
void check_greater_equal(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::greater_equal>(detail::OnFailure::record, left, right, where);
}
template <class L, class R>
void require_greater_equal(const L& left, const R& right, SourceLocation where = SourceLocation::current()) {
    detail::compare<detail::Relation::greater_equal>(detail::OnFailure::stop, left, right, where);
}

// Two numbers within `tolerance` of each other (see Tolerance). NaN is near
// nothing, not even NaN; an infinity is near only the same infinity.
template <class L, class R>
void check_near(const L& left, const R& right, Tolerance tolerance, SourceLocation where = SourceLocation::current()) {
    detail::compare_near(detail::OnFailure::record, left, right, tolerance, where);
}
template <class L, class R>
void require_near(const L& left, const R& right, Tolerance tolerance,
                  SourceLocation where = SourceLocation::current()) {
    detail::compare_near(detail::OnFailure::stop, left, right, tolerance, where);
}

// Calling `callable` throws: any exception, or one of type Exception (or of a
// type derived from it): check_throws<std::out_of_range>([&] { items.at(9); }).
template <class Exception = detail::AnyException, class Callable>
void check_throws(Callable&& callable, SourceLocation where = SourceLocation::current()) {
    detail::expect_exception<Exception>(detail::OnFailure::record, callable, where);
}
template <class Exception = detail::AnyException, class Callable>
void require_throws(Callable&& callable, SourceLocation where = SourceLocation::current()) {
    detail::expect_exception<Exception>(detail::OnFailure::stop, callable, where);
}

// Calling `callable` throws nothing.
template <class Callable>
void check_no_throw(Callable&& callable, SourceLocation where = SourceLocation::current()) {
    detail::expect_no_exception(detail::OnFailure::record, callable, where);
}
template <class Callable>
void require_no_throw(Callable&& callable, SourceLocation where = SourceLocation::current()) {
    detail::expect_no_exception(detail::OnFailure::stop, callable, where);
}

}  // namespace proctor
