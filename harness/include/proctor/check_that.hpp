#pragma once

#include <proctor/required_standard.hpp>

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <proctor/check.hpp>
#include <proctor/message_pieces.hpp>
#include <proctor/source_location.hpp>
#include <proctor/value_text.hpp>

namespace proctor {

// Why a value did not match, as the matcher explains it: "element [2] is 4".
// A matcher adds to it only when it does not match; a failure shows it under
// the value (nothing when the matcher added nothing).
class MatchNote {
public:
    // Appends a sentence made of `pieces` as skip() takes them (texts as they
    // are, other values as value_text shows them), after "; " when the note
    // already says something.
    template <class... Pieces>
    void add(const Pieces&... pieces) {
        if (!text_.empty()) text_ += "; ";
        detail::append_message_pieces(text_, pieces...);
    }
    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }

private:
    std::string text_;
};

// A matcher says whether a value is what the test expects, in words:
//   describe()            what it expects, after "a value that": "is even"
//   match(value, note)    true when `value` is that; when not, it may say why
//                         in `note`
// Any type with these two const members is one; a matcher of your own, e.g.
//   struct IsEven {
//       bool match(int value, proctor::MatchNote& note) const {
//           if (value % 2 == 0) return true;
//           note.add("it leaves ", value % 2);
//           return false;
//       }
//       std::string describe() const { return "is even"; }
//   };
//   proctor::check_that(count, IsEven{});
//   proctor::check_that(counts, proctor::each_element(IsEven{}));
template <class M>
concept Matcher = requires(const M& matcher) {
    { matcher.describe() } -> std::convertible_to<std::string>;
};

// A matcher that takes values of type T.
template <class M, class T>
concept MatcherOf = Matcher<M> && requires(const M& matcher, const T& value, MatchNote& note) {
    { matcher.match(value, note) } -> std::convertible_to<bool>;
};

namespace detail {

template <class L, class R>
concept EqualityComparable = (is_c_text<L> && is_c_text<R>) || (is_plain_integer<L> && is_plain_integer<R>) ||
                             requires(const L& left, const R& right) {
                                 { left == right } -> std::convertible_to<bool>;
                             };

// A value as a matcher keeps it: text as a std::string (a literal or a
// pointer may not outlive the matcher), anything else as a copy.
template <class T>
using KeptValue = std::conditional_t<is_c_text<std::remove_cvref_t<T>>, std::string, std::remove_cvref_t<T>>;

template <class T>
KeptValue<T> kept_value(T&& value) {
    if constexpr (is_c_text<std::remove_cvref_t<T>>) {
        return std::string(c_text_operand(value));
    } else {
        return std::forward<T>(value);
    }
}

// The matcher a plain value stands for: equal to it. `Expected` may be a
// reference where the value outlives the matcher (inside check_that).
template <class Expected>
class EqualsMatcher {
public:
    template <class V>
        requires(!std::is_same_v<std::remove_cvref_t<V>, EqualsMatcher>)
    explicit EqualsMatcher(V&& expected) : expected_(std::forward<V>(expected)) {}

    template <class T>
        requires EqualityComparable<T, std::remove_cvref_t<Expected>>
    bool match(const T& value, MatchNote&) const {
        using Kept = std::remove_cvref_t<Expected>;
        if constexpr ((is_c_text<T> && std::is_convertible_v<const Kept&, std::string_view>) ||
                      (is_c_text<Kept> && std::is_convertible_v<const T&, std::string_view>)) {
            // A char pointer against a string compares as text: a null
            // pointer equals no string (std::string's own == would read it).
            return compare_texts(text_operand(value), text_operand(expected_)) == 0;
        } else {
            return relation_holds<Relation::equal>(value, expected_);
        }
    }
    std::string describe() const { return "is equal to " + value_text(expected_); }

private:
    Expected expected_;
};

// A matcher as given, or the equality a plain value stands for, kept by value.
template <class M>
auto as_matcher(M&& given) {
    if constexpr (Matcher<std::remove_cvref_t<M>>) {
        return std::remove_cvref_t<M>(std::forward<M>(given));
    } else {
        return EqualsMatcher<KeptValue<M>>(kept_value(std::forward<M>(given)));
    }
}

template <class M>
using MatcherFrom = decltype(as_matcher(std::declval<M>()));

// Implemented in the harness: writes the failure report of a value that did
// not match and records it or stops the test.
void report_mismatch(OnFailure on_failure, std::string value, std::string expected, std::string why,
                     const SourceLocation& where);

template <class T, class M>
[[gnu::cold, gnu::noinline]] void mismatch_found(OnFailure on_failure, const T& value, const M& matcher,
                                                 const MatchNote& note, const SourceLocation& where) {
    report_mismatch(on_failure, value_text(value), std::string(matcher.describe()), note.text(), where);
}

template <class T, class M>
void match_or_report(OnFailure on_failure, const T& value, const M& matcher, const SourceLocation& where) {
    static_assert(MatcherOf<M, T>, "this matcher cannot take a value of this type (see proctor::MatcherOf)");
    MatchNote note;
    if (matcher.match(value, note)) [[likely]] return;
    mismatch_found(on_failure, value, matcher, note, where);
}

template <class T, class M>
void check_match(OnFailure on_failure, const T& value, const M& matcher, const SourceLocation& where) {
    if constexpr (Matcher<M>) {
        match_or_report(on_failure, value, matcher, where);
    } else {
        match_or_report(on_failure, value, EqualsMatcher<const M&>(matcher), where);
    }
}

}  // namespace detail

// `value` matches `matcher` (see matchers.hpp for those proctor has; a plain
// value stands for "is equal to it"). The failure shows what was expected in
// words, the value as value_text shows it, and why it did not match:
//   check_that failed: expected a value that has substring "needle"
//     value: "haystack"
template <class T, class M>
void check_that(const T& value, const M& matcher, SourceLocation where = SourceLocation::current()) {
    detail::check_match(detail::OnFailure::record, value, matcher, where);
}
template <class T, class M>
void require_that(const T& value, const M& matcher, SourceLocation where = SourceLocation::current()) {
    detail::check_match(detail::OnFailure::stop, value, matcher, where);
}

}  // namespace proctor
