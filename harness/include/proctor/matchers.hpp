/*
 * Builds the matchers that check_that and require_that take: the public functions at the bottom
 * pass each argument through as_matcher, so a plain value becomes an equality matcher, and return
 * detail classes that hold their parts by value. Every class has describe(), which nests inner
 * descriptions in parentheses, and match(value, note), which writes reasons into the caller's
 * MatchNote only when the value fails. Composite matchers run each inner matcher against a fresh
 * note of their own and then decide whether to fold that note into the outer one. Text matchers
 * reduce every text form to an optional string_view through text_of, and container matchers count
 * and walk elements through std::ranges.
 */
#pragma once

#include <proctor/required_standard.hpp>

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <proctor/check.hpp>
#include <proctor/check_that.hpp>
#include <proctor/value_text.hpp>

// The matchers proctor has, for check_that and require_that (check_that.hpp).
// Wherever a matcher takes another matcher, a plain value stands for "is
// equal to it". Each keeps copies of what it is given.
namespace proctor {
namespace detail {

// Text a string matcher reads: std::string, std::string_view, char arrays and
// pointers, and their char8_t forms. A null pointer holds no text.
template <class T>
concept TextValue = is_c_text<T> || std::is_convertible_v<const T&, std::string_view> ||
                    std::is_convertible_v<const T&, std::u8string_view>;

// The pointer branch comes first so that a null pointer becomes "no text" before text_bytes could
// read it. Any other form always yields a view.
template <TextValue T>
std::optional<std::string_view> text_of(const T& value) {
    if constexpr (is_text_pointer<T>) {
        if (value == nullptr) return std::nullopt;
        return text_bytes(value);
    } else if constexpr (is_text_array<T>) {
        return text_bytes(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string_view(value);
    } else {
        // char8_t text is viewed as chars of the same length, so one set of string_view
        // comparisons serves both kinds; a std::u8string of two code units gives a view of 2
        // chars.
        const std::u8string_view bytes(value);
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
}

template <class T>
concept Elements = Iterable<T>;

template <Elements T>
std::size_t element_count(const T& range) {
    // std::ranges::size is used where the range offers it. Otherwise the count walks from begin to
    // end, so a matcher that counts and then iterates traverses the range twice.
    if constexpr (requires { std::ranges::size(range); }) {
        return static_cast<std::size_t>(std::ranges::size(range));
    } else {
        return static_cast<std::size_t>(std::ranges::distance(std::ranges::begin(range), std::ranges::end(range)));
    }
}

// A matcher's words inside a longer description: "(is equal to 3)".
template <class M>
std::string nested_description(const M& matcher) {
    return "(" + std::string(matcher.describe()) + ")";
}

// Matches `element` against `matcher`; when it does not match, adds to `note`
// which element it was, its value and the matcher's own note.
template <class M, class E>
bool element_matches(const M& matcher, const E& element, std::size_t index, MatchNote* note) {
    // A fresh note keeps the element matcher's own reason apart, so it can be reported under the
    // element's index rather than mixed into the outer note.
    MatchNote inner;
    if (matcher.match(element, inner)) return true;
    // A null note asks only for the verdict. The ordered and each-element matchers pass null after
    // the first mismatch, so only the first failing element is explained in full.
    if (note != nullptr) {
        note->add("element [", index, "] is ", value_text(element), ", which does not match ",
                  nested_description(matcher));
        if (!inner.empty()) note->add("element [", index, "]: ", inner.text());
    }
    return false;
}

inline void note_more_mismatches(MatchNote& note, std::size_t more) {
    // With more = 1 this adds "and 1 more element does not match"; with more = 2 it adds "and 2
    // more elements do not match".
    note.add("and ", more, more == 1 ? " more element does not match" : " more elements do not match");
}

// "has 3 elements, in order: (is equal to 1), (is equal to 2), (is equal to 3)"
template <class... Ms>
std::string elements_description(const std::tuple<Ms...>& matchers, std::string_view order) {
    // No matchers give just "has 0 elements". One gives "has 1 element: (is equal to 3)", with no
    // order word, since order means nothing for a single element.
    std::string text = "has " + value_text(sizeof...(Ms)) + (sizeof...(Ms) == 1 ? " element" : " elements");
    if constexpr (sizeof...(Ms) == 1) {
        text += ": " + nested_description(std::get<0>(matchers));
    } else if constexpr (sizeof...(Ms) > 1) {
        text += ", ";
        text += order;
        text += ":";
        // The separator starts as a space and becomes ", " once the first description is written,
        // so two matchers give ": (A), (B)".
        const char* separator = " ";
        std::apply(
            [&](const auto&... each) {
                ((text += separator + nested_description(each), separator = ", "), ...);
            },
            matchers);
    }
    return text;
}

enum class TextPart : unsigned char { substring, prefix, suffix };

class TextMatcher {
public:
    // A null expected pointer is kept as no string at all. match then fails every value.
    TextMatcher(TextPart part, std::optional<std::string_view> expected)
        : part_(part), expected_(expected ? std::optional<std::string>(*expected) : std::nullopt) {}

    template <TextValue T>
    bool match(const T& value, MatchNote& note) const {
        const std::optional<std::string_view> text = text_of(value);
        // A missing expected text fails without adding a reason. A null value is the only case
        // that adds one here.
        if (!text || !expected_) {
            if (!text) note.add("a null pointer holds no text");
            return false;
        }
        // An empty expected text is found at position 0 and is both a prefix and a suffix of any
        // text, so it matches every non-null value.
        switch (part_) {
        case TextPart::substring: return text->find(*expected_) != std::string_view::npos;
        case TextPart::prefix: return text->starts_with(*expected_);
        case TextPart::suffix: return text->ends_with(*expected_);
        }
        // Reached only when part_ holds a value outside the three enumerators.
        return false;
    }
    std::string describe() const;

private:
    TextPart part_;
    std::optional<std::string> expected_;  // none for a null pointer
};

// A regular expression in the ECMAScript grammar (std::regex), compiled once.
class CompiledPattern;
// Copies of a PatternMatcher share this one compiled object instead of compiling the pattern
// again.
std::shared_ptr<const CompiledPattern> compile_pattern(std::string_view pattern);
// Whether `text` matches (whole) or contains a match; false with the reason
// in `note` when the pattern did not compile.
bool pattern_matches(const CompiledPattern& pattern, std::string_view text, bool whole, MatchNote& note);

class PatternMatcher {
public:
    // The source text is kept for describe(). Compilation happens here, once per matcher, not once
    // per check.
    PatternMatcher(std::string_view pattern, bool whole)
        : pattern_(pattern), compiled_(compile_pattern(pattern)), whole_(whole) {}

    template <TextValue T>
    bool match(const T& value, MatchNote& note) const {
        const std::optional<std::string_view> text = text_of(value);
        if (!text) {
            note.add("a null pointer holds no text");
            return false;
        }
        // whole_ chooses between the entire text matching the pattern and some part of it
        // matching. A pattern that failed to compile yields false and a reason in the note.
        return pattern_matches(*compiled_, *text, whole_, note);
    }
    std::string describe() const;

private:
    std::string pattern_;
    std::shared_ptr<const CompiledPattern> compiled_;
    bool whole_;
};

class EmptyMatcher {
public:
    template <Elements T>
    bool match(const T& value, MatchNote& note) const {
        const std::size_t count = element_count(value);
        if (count == 0) return true;
        // A range with one element leaves "it has 1 element"; one with four leaves "it has 4
        // elements".
        note.add("it has ", count, count == 1 ? " element" : " elements");
        return false;
    }
    std::string describe() const { return "is empty"; }
};

template <class M>
class SizeMatcher {
public:
    // size_ is a matcher over std::size_t. For has_size(is_in_range(1, 3)) and a range of 5, the
    // note reads "its size is 5; it is above 3".
    explicit SizeMatcher(M size) : size_(std::move(size)) {}

    template <Elements T>
        requires MatcherOf<M, std::size_t>
    bool match(const T& value, MatchNote& note) const {
        const std::size_t count = element_count(value);
        MatchNote inner;
        if (size_.match(count, inner)) return true;
        note.add("its size is ", count);
        if (!inner.empty()) note.add(inner.text());
        return false;
    }
    std::string describe() const { return "has a size that " + std::string(size_.describe()); }

private:
    M size_;
};

template <class M>
class ContainsMatcher {
public:
    explicit ContainsMatcher(M element) : element_(std::move(element)) {}

    template <Elements T>
        requires MatcherOf<M, std::ranges::range_value_t<T>>
    bool match(const T& value, MatchNote& note) const {
        // The loop returns at the first element that matches. Reaching the end therefore means
        // count equals the number of elements, and every one of them failed.
        std::size_t count = 0;
        for (const auto& element : value) {
            // Each element's reason is dropped, because only the absence of any match is reported.
            MatchNote ignored;
            if (element_.match(element, ignored)) return true;
            ++count;
        }
        if (count == 0) {
            note.add("it has no elements");
        } else if (count == 1) {
            note.add("its one element does not match");
        } else {
            note.add("none of its ", count, " elements matches");
        }
        return false;
    }
    std::string describe() const { return "contains an element that " + std::string(element_.describe()); }

private:
    M element_;
};

// Which elements the matchers of an any-order match leave over, by index.
struct UnpairedElements {
    // AnyOrderMatcher reads `elements` while walking the range once, so it expects these indices
    // in ascending order.
    std::vector<std::size_t> elements;
    std::vector<std::size_t> matchers;
};
// Pairs elements with matchers one to one, as many as can be: `matches` holds
// `elements` rows of `matchers` flags, true where that element matches that matcher.
UnpairedElements pair_elements(const std::vector<unsigned char>& matches, std::size_t elements,
                               std::size_t matchers);

template <class... Ms>
class ElementsAreMatcher {
public:
    explicit ElementsAreMatcher(Ms... matchers) : matchers_(std::move(matchers)...) {}

    template <Elements T>
        requires(MatcherOf<Ms, std::ranges::range_value_t<T>> && ...)
    bool match(const T& value, MatchNote& note) const {
        const std::size_t count = element_count(value);
        // The size is checked first, so the walk below never steps past the end. For 2 elements
        // against 3 matchers the note reads "it has 2 elements, not 3", and no element is
        // examined.
        if (count != sizeof...(Ms)) {
            note.add("it has ", count, count == 1 ? " element" : " elements", ", not ", sizeof...(Ms));
            return false;
        }
        auto at = std::ranges::begin(value);
        std::size_t index = 0;
        std::size_t mismatches = 0;
        // The fold applies match_next once per matcher, in tuple order, and moves the iterator
        // forward each time. Matcher i therefore always meets element i.
        const auto match_next = [&](const auto& matcher) {
            if (!element_matches(matcher, *at, index, mismatches == 0 ? &note : nullptr)) ++mismatches;
            ++at;
            ++index;
        };
        std::apply([&](const auto&... matchers) { (match_next(matchers), ...); }, matchers_);
        // With three mismatches the first is explained in full, then "and 2 more elements do not
        // match" follows.
        if (mismatches > 1) note_more_mismatches(note, mismatches - 1);
        return mismatches == 0;
    }
    std::string describe() const { return elements_description(matchers_, "in order"); }

private:
    std::tuple<Ms...> matchers_;
};

template <class... Ms>
class AnyOrderMatcher {
public:
    explicit AnyOrderMatcher(Ms... matchers) : matchers_(std::move(matchers)...) {}

    template <Elements T>
        requires(MatcherOf<Ms, std::ranges::range_value_t<T>> && ...)
    bool match(const T& value, MatchNote& note) const {
        // A flat table with one row per element and one column per matcher. For 2 elements and 3
        // matchers it holds 6 flags, and element 1 against matcher 2 sits at 1*3+2 = 5.
        std::vector<unsigned char> matches;
        std::size_t count = 0;
        for (const auto& element : value) {
            std::apply(
                [&](const auto&... matchers) {
                    ((matches.push_back(matches_alone(matchers, element) ? 1 : 0)), ...);
                },
                matchers_);
            ++count;
        }
        const UnpairedElements unpaired = pair_elements(matches, count, sizeof...(Ms));
        // Success needs nothing left over on either side, which also means the element count
        // equals the matcher count.
        if (unpaired.elements.empty() && unpaired.matchers.empty()) return true;
        // A count mismatch is stated first. The unpaired lists below still say which matchers and
        // which elements were left over.
        if (count != sizeof...(Ms)) {
            note.add("it has ", count, count == 1 ? " element" : " elements", ", not ", sizeof...(Ms));
        }
        if (!unpaired.matchers.empty()) {
            // Descriptions are built only on failure and indexed by matcher position, since
            // unpaired.matchers holds positions.
            std::vector<std::string> descriptions;
            std::apply([&](const auto&... matchers) { (descriptions.push_back(nested_description(matchers)), ...); },
                       matchers_);
            for (const std::size_t index : unpaired.matchers) {
                note.add("no element is left for ", descriptions[index]);
            }
        }
        // A second pass over the range prints the values of unpaired elements, so the range must
        // support being traversed twice.
        std::size_t index = 0;
        std::size_t next = 0;
        for (const auto& element : value) {
            if (next < unpaired.elements.size() && unpaired.elements[next] == index) {
                note.add("element [", index, "] ", value_text(element), " is not one that was expected");
                ++next;
            }
            ++index;
        }
        return false;
    }
    std::string describe() const { return elements_description(matchers_, "in any order"); }

private:
    template <class M, class E>
    static bool matches_alone(const M& matcher, const E& element) {
        MatchNote ignored;
        return matcher.match(element, ignored);
    }

    std::tuple<Ms...> matchers_;
};

template <class M>
class EachElementMatcher {
public:
    explicit EachElementMatcher(M element) : element_(std::move(element)) {}

    template <Elements T>
        requires MatcherOf<M, std::ranges::range_value_t<T>>
    bool match(const T& value, MatchNote& note) const {
        std::size_t index = 0;
        std::size_t mismatches = 0;
        for (const auto& element : value) {
            // After the first mismatch the loop keeps going only to count, passing a null note.
            if (!element_matches(element_, element, index, mismatches == 0 ? &note : nullptr)) ++mismatches;
            ++index;
        }
        if (mismatches > 1) note_more_mismatches(note, mismatches - 1);
        return mismatches == 0;
    }
    std::string describe() const { return "has elements that each " + std::string(element_.describe()); }

private:
    M element_;
};

template <class Low, class High>
class RangeMatcher {
public:
    // low and high are not compared with each other. When low is above high, no value satisfies
    // both checks.
    RangeMatcher(Low low, High high) : low_(std::move(low)), high_(std::move(high)) {}

    template <class T>
        requires requires(const T& value, const Low& low, const High& high) {
            relation_holds<Relation::less_equal>(low, value);
            relation_holds<Relation::less_equal>(value, high);
        }
    bool match(const T& value, MatchNote& note) const {
        // The lower bound is tested first, so a value below the range gets only the "below"
        // reason. is_in_range(1, 3) on 0 adds "it is below 1".
        if (!relation_holds<Relation::less_equal>(low_, value)) {
            note.add("it is below ", value_text(low_));
            return false;
        }
        if (!relation_holds<Relation::less_equal>(value, high_)) {
            note.add("it is above ", value_text(high_));
            return false;
        }
        return true;
    }
    std::string describe() const { return "is in the range [" + value_text(low_) + ", " + value_text(high_) + "]"; }

private:
    Low low_;
    High high_;
};

std::string near_description(std::string target, Tolerance tolerance);
// Two overloads exist so that a difference computed in long double keeps its precision.
void explain_distance(MatchNote& note, double difference, Tolerance tolerance);
void explain_distance(MatchNote& note, long double difference, Tolerance tolerance);

template <class Target>
class NearMatcher {
public:
    NearMatcher(Target target, Tolerance tolerance) : target_(target), tolerance_(tolerance) {}

    template <class T>
        requires is_number<T>
    bool match(const T& value, MatchNote& note) const {
        using Number = std::conditional_t<std::is_same_v<T, long double> || std::is_same_v<Target, long double>,
                                          long double, double>;
        // Both sides become long double if either is long double, and double otherwise. An int
        // value of 3 against a float target of 2.5 compares in double, and 0.5 goes to
        // explain_distance.
        const auto left = static_cast<Number>(value);
        const auto right = static_cast<Number>(target_);
        if (detail::is_near(left, right, tolerance_)) return true;
        explain_distance(note, left - right, tolerance_);
        return false;
    }
    std::string describe() const { return near_description(value_text(target_), tolerance_); }

private:
    Target target_;
    Tolerance tolerance_;
};

template <class... Ms>
class AllOfMatcher {
public:
    explicit AllOfMatcher(Ms... matchers) : matchers_(std::move(matchers)...) {}

    template <class T>
        requires(MatcherOf<Ms, T> && ...)
    bool match(const T& value, MatchNote& note) const {
        // matches_part is evaluated before `&& all`, so every part still runs and adds its reason
        // after one has failed. Putting `all` first would short-circuit and silence later parts.
        bool all = true;
        std::apply([&](const auto&... matchers) { ((all = matches_part(matchers, value, note) && all), ...); },
                   matchers_);
        return all;
    }
    std::string describe() const {
        std::string text;
        std::apply(
            [&](const auto&... matchers) {
                ((text += (text.empty() ? "" : " and ") + nested_description(matchers)), ...);
            },
            matchers_);
        // An empty all_of leaves `all` true and so matches every value.
        return text.empty() ? "is anything" : text;
    }

private:
    template <class M, class T>
    static bool matches_part(const M& matcher, const T& value, MatchNote& note) {
        // A failing part adds "it does not match (is even)" and then its own reason, such as "it
        // leaves 1".
        MatchNote inner;
        if (matcher.match(value, inner)) return true;
        note.add("it does not match ", nested_description(matcher));
        if (!inner.empty()) note.add(inner.text());
        return false;
    }

    std::tuple<Ms...> matchers_;
};

template <class... Ms>
class AnyOfMatcher {
public:
    explicit AnyOfMatcher(Ms... matchers) : matchers_(std::move(matchers)...) {}

    template <class T>
        requires(MatcherOf<Ms, T> && ...)
    bool match(const T& value, MatchNote& note) const {
        // The || fold stops at the first matcher that matches. Every matcher tried before it
        // writes into this one shared note, which reaches the outer note only when none matched.
        MatchNote inner;
        const bool any = std::apply(
            [&](const auto&... matchers) { return (matchers.match(value, inner) || ...); }, matchers_);
        if (!any && !inner.empty()) note.add(inner.text());
        return any;
    }
    std::string describe() const {
        std::string text;
        std::apply(
            [&](const auto&... matchers) {
                ((text += (text.empty() ? "" : " or ") + nested_description(matchers)), ...);
            },
            matchers_);
        return text.empty() ? "is one of no choices" : text;
    }

private:
    std::tuple<Ms...> matchers_;
};

template <class M>
class NotMatcher {
public:
    explicit NotMatcher(M matcher) : matcher_(std::move(matcher)) {}

    template <class T>
        requires MatcherOf<M, T>
    bool match(const T& value, MatchNote&) const {
        // Whatever the inner matcher explains is dropped. When it matches, the negation fails with
        // an empty note.
        MatchNote ignored;
        return !matcher_.match(value, ignored);
    }
    std::string describe() const { return "is not " + nested_description(matcher_); }

private:
    M matcher_;
};

template <class T>
std::optional<std::string_view> expected_text(const T& text) {
    // A non-text argument stops compilation here with this message, rather than with an unmet
    // constraint on text_of.
    static_assert(TextValue<T>, "a string matcher takes text: a std::string, a std::string_view or a literal");
    return text_of(text);
}

}  // namespace detail

// Strings (std::string, std::string_view, char arrays and pointers, their
// char8_t forms; a null pointer matches none of these).

// The text has `part` somewhere in it.
template <class Text>
detail::TextMatcher has_substring(const Text& part) {
    // A null pointer passed as `part` becomes no expected text, and the matcher then fails every
    // value.
    return detail::TextMatcher(detail::TextPart::substring, detail::expected_text(part));
}
// The text begins with `prefix`.
template <class Text>
detail::TextMatcher starts_with(const Text& prefix) {
    return detail::TextMatcher(detail::TextPart::prefix, detail::expected_text(prefix));
}
// The text ends with `suffix`.
template <class Text>
detail::TextMatcher ends_with(const Text& suffix) {
    return detail::TextMatcher(detail::TextPart::suffix, detail::expected_text(suffix));
}
// The whole text matches the regular expression `pattern` (ECMAScript
// grammar, as std::regex reads it by default). A pattern that is not valid
// fails every check that uses it, saying why.
inline detail::PatternMatcher matches_regex(std::string_view pattern) { return detail::PatternMatcher(pattern, true); }
// Some part of the text matches the regular expression `pattern`.
inline detail::PatternMatcher contains_regex(std::string_view pattern) {
    // Unlike matches_regex, the pattern need not cover the whole text.
    return detail::PatternMatcher(pattern, false);
}

// Containers: anything std::ranges::begin and end take.

// It has no elements.
inline detail::EmptyMatcher is_empty() { return {}; }
// Its number of elements is `size`, or matches it: has_size(is_in_range(1, 3)).
template <class M>
detail::SizeMatcher<detail::MatcherFrom<M>> has_size(M&& size) {
    // as_matcher turns has_size(3) into an equality matcher and keeps a matcher such as
    // is_in_range(1, 3) as it is.
    return detail::SizeMatcher<detail::MatcherFrom<M>>(detail::as_matcher(std::forward<M>(size)));
}
// Some element is `element`, or matches it: contains(starts_with("tmp")).
template <class M>
detail::ContainsMatcher<detail::MatcherFrom<M>> contains(M&& element) {
    // contains("x") compares each element to a kept std::string copy of the literal.
    return detail::ContainsMatcher<detail::MatcherFrom<M>>(detail::as_matcher(std::forward<M>(element)));
}
// Exactly these elements, in this order: elements_are(1, is_in_range(2, 5), 8).
template <class... Ms>
detail::ElementsAreMatcher<detail::MatcherFrom<Ms>...> elements_are(Ms&&... elements) {
    // Each argument becomes its own matcher. elements_are() with no arguments matches only empty
    // ranges and is described as "has 0 elements".
    return detail::ElementsAreMatcher<detail::MatcherFrom<Ms>...>(detail::as_matcher(std::forward<Ms>(elements))...);
}
// Exactly these elements, in any order: each element matched by a different
// one of `elements` (the pairing is searched for, not taken greedily).
template <class... Ms>
detail::AnyOrderMatcher<detail::MatcherFrom<Ms>...> elements_are_in_any_order(Ms&&... elements) {
    // The flag table filled in match is handed to pair_elements, so one element that several
    // matchers accept does not use up a matcher that another element needed.
    return detail::AnyOrderMatcher<detail::MatcherFrom<Ms>...>(detail::as_matcher(std::forward<Ms>(elements))...);
}
// Every element matches `element` (true of no elements at all).
template <class M>
detail::EachElementMatcher<detail::MatcherFrom<M>> each_element(M&& element) {
    // Nested use works, as in each_element(has_size(2)) on a range of ranges.
    return detail::EachElementMatcher<detail::MatcherFrom<M>>(detail::as_matcher(std::forward<M>(element)));
}

// Numbers.

// low <= value <= high, integers compared by value whatever their signedness.
template <class Low, class High>
detail::RangeMatcher<detail::KeptValue<Low>, detail::KeptValue<High>> is_in_range(Low&& low, High&& high) {
    // kept_value copies C text into a std::string, so a literal or pointer bound need not outlive
    // the matcher.
    return {detail::kept_value(std::forward<Low>(low)), detail::kept_value(std::forward<High>(high))};
}
// Within `tolerance` of `target`, as check_near measures it (see Tolerance);
// a plain number is an absolute tolerance.
template <class Target>
    requires detail::is_number<Target>
detail::NearMatcher<Target> is_near(Target target, Tolerance tolerance) {
    return detail::NearMatcher<Target>(target, tolerance);
}
template <class Target>
    requires detail::is_number<Target>
detail::NearMatcher<Target> is_near(Target target, double tolerance) {
    // A plain double tolerance is wrapped as absolute(tolerance).
    return detail::NearMatcher<Target>(target, absolute(tolerance));
}

// Composition.

// Matches every one of `matchers`.
template <class... Ms>
detail::AllOfMatcher<detail::MatcherFrom<Ms>...> all_of(Ms&&... matchers) {
    // all_of(1) is equivalent to equality with 1, and its description is "(is equal to 1)".
    return detail::AllOfMatcher<detail::MatcherFrom<Ms>...>(detail::as_matcher(std::forward<Ms>(matchers))...);
}
// Matches at least one of `matchers`.
template <class... Ms>
detail::AnyOfMatcher<detail::MatcherFrom<Ms>...> any_of(Ms&&... matchers) {
    // Only the reasons of the matchers tried before the first match are gathered, and they are
    // shown only when none matched.
    return detail::AnyOfMatcher<detail::MatcherFrom<Ms>...>(detail::as_matcher(std::forward<Ms>(matchers))...);
}
// Does not match `matcher`.
template <class M>
detail::NotMatcher<detail::MatcherFrom<M>> is_not(M&& matcher) {
    // is_not(3) is described as "is not (is equal to 3)", and it gives no reason when it fails.
    return detail::NotMatcher<detail::MatcherFrom<M>>(detail::as_matcher(std::forward<M>(matcher)));
}

}  // namespace proctor
